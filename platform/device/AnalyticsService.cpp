#include "device/AnalyticsService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>

#include "runtime/DataFolder.h"

namespace device {

void AnalyticsService::startSession(const std::string& key) {
    if (!isSupported(key)) return;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256);
    fingerprint_ = hash.toHex().left(12).toStdString();
    write("session", "start", {});
}

void AnalyticsService::logEvent(const std::string& name, const Props& props) {
    write("event", name, props);
}

void AnalyticsService::startTimedEvent(const std::string& name, const Props& props) {
    write("timedStart", name, props);
}

void AnalyticsService::endTimedEvent(const std::string& name, const Props& props) {
    write("timedEnd", name, props);
}

void AnalyticsService::write(const std::string& kind, const std::string& name, const Props& props) {
    if (!started()) return;
    QJsonObject line;
    line["time"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    line["app"] = QString::fromStdString(fingerprint_);
    line["version"] = QString::fromStdString(version_);
    line["user"] = QString::fromStdString(userId_);
    line["kind"] = QString::fromStdString(kind);
    line["name"] = QString::fromStdString(name);
    QJsonObject p;
    for (const auto& [k, v] : props) p[QString::fromStdString(k)] = QString::fromStdString(v);
    if (!p.isEmpty()) line["props"] = p;
    std::error_code ec;
    std::filesystem::create_directories(runtime::DataFolder::path(), ec);
    std::ofstream out(runtime::DataFolder::path() / "analytics.jsonl", std::ios::app);
    out << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

}  // namespace device
