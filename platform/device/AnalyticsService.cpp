/*
 * Appends each analytics call as one JSON line to a log in the data folder. startSession() has to
 * come first with a non-empty key: it sets the fingerprint that started() tests, and until then
 * write() drops everything. The version and user id are read at each write, so a line carries
 * whatever was set before it. The file is opened and closed for each line, and a line that cannot
 * be written is lost without a word to the caller.
 */
#include "device/AnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

#include "runtime/AtomicFile.h"
#include "runtime/DataFolder.h"

namespace device {

void AnalyticsService::startSession(const std::string& key) {
    if (!isSupported(key)) return;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256);
    // The first 12 of the hash's 64 hex digits, which stand for 6 of its 32 bytes.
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
    // The log names the user's id: the user's alone to read, as every file
    // of the app.
    if (!runtime::makePrivateFolders(runtime::DataFolder::path())) return;
    const std::filesystem::path path = runtime::DataFolder::path() / "analytics.jsonl";
    // The mode counts only when this call creates the file; an existing log keeps its own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                          mode_t(runtime::PRIVATE_FILE_MODE));
    if (fd < 0) return;
    const std::string text =
        QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + '\n';
    // One write: lines of two instances never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

}  // namespace device
