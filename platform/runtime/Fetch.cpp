#include "runtime/Fetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "runtime/AppFolder.h"
#include "runtime/Clock.h"

namespace runtime {

namespace {

struct Pending {
    Clock::Id scheduled = 0;
    QNetworkReply* reply = nullptr;
};

std::unordered_map<FetchId, Pending>& pending() {
    static std::unordered_map<FetchId, Pending> map;
    return map;
}

FetchId nextId = 1;

std::filesystem::path localPath(const std::string& location) {
    if (location.rfind("file://", 0) == 0) {
        return std::filesystem::path(
            QUrl(QString::fromStdString(location)).toLocalFile().toStdString());
    }
    const std::filesystem::path path(location);
    if (path.is_absolute()) return path;
    return AppFolder::resolve(location);
}

FetchResult readFile(const std::string& location, std::uint64_t maxBytes) {
    FetchResult result;
    const auto path = localPath(location);
    if (path.empty()) {
        result.error = "not a readable location: " + location;
        return result;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path)) {
        result.error = "cannot open " + path.string();
        return result;
    }
    if (size > maxBytes) {
        result.error = "file too large: " + path.string();
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    result.bytes.resize(size);
    if (!in || !in.read(result.bytes.data(), static_cast<std::streamsize>(size))) {
        result.error = "cannot read " + path.string();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

QNetworkAccessManager& network() {
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

}  // namespace

bool isAddress(const std::string& location) {
    return location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
}

FetchId fetch(const std::string& location, std::function<void(FetchResult)> done,
              std::uint64_t maxBytes) {
    const FetchId id = nextId++;
    if (isAddress(location) && QCoreApplication::instance()) {
        QNetworkRequest request{QUrl(QString::fromStdString(location))};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network().get(request);
        pending()[id].reply = reply;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, maxBytes](qint64 received, qint64) {
                             if (static_cast<std::uint64_t>(received) > maxBytes) reply->abort();
                         });
        QObject::connect(reply, &QNetworkReply::finished, reply, [id, reply, done, maxBytes] {
            reply->deleteLater();
            if (pending().erase(id) == 0) return;
            FetchResult result;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError) {
                result.error = reply->errorString().toStdString();
            } else if (status >= 400) {
                result.error = "HTTP status " + std::to_string(status);
            } else {
                const QByteArray body = reply->readAll();
                if (static_cast<std::uint64_t>(body.size()) > maxBytes) {
                    result.error = "response too large";
                } else {
                    result.ok = true;
                    result.bytes.assign(body.constData(), static_cast<std::size_t>(body.size()));
                }
            }
            done(std::move(result));
        });
        return id;
    }
    pending()[id].scheduled = callLater([id, location, done, maxBytes] {
        if (pending().erase(id) == 0) return;
        if (isAddress(location)) {
            done(FetchResult{false, {}, "no network available for " + location});
            return;
        }
        done(readFile(location, maxBytes));
    });
    return id;
}

void cancelFetch(FetchId id) {
    auto it = pending().find(id);
    if (it == pending().end()) return;
    if (it->second.reply) it->second.reply->abort();
    if (it->second.scheduled) Clock::instance().cancel(it->second.scheduled);
    pending().erase(it);
}

}  // namespace runtime
