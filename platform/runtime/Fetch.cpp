#include "runtime/Fetch.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "runtime/AppFolder.h"
#include "runtime/Clock.h"
#include "runtime/WorkerPool.h"

#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace runtime {

namespace {

// Enough for a picture service's address changes; a longer chain is a loop
// or a trap.
constexpr int MAX_REDIRECTS = 5;

struct Pending {
    Clock::Id scheduled = 0;
    QNetworkReply* reply = nullptr;
};

std::unordered_map<FetchId, Pending>& pending() {
    static std::unordered_map<FetchId, Pending> map;
    return map;
}

FetchId nextId = 1;

AddressTimeouts& timeouts() {
    static AddressTimeouts value;
    return value;
}

std::filesystem::path localPath(const std::string& location) {
    if (location.rfind("file://", 0) == 0) {
        return std::filesystem::path(
            QUrl(QString::fromStdString(location)).toLocalFile().toStdString());
    }
    const std::filesystem::path path(location);
    if (path.is_absolute()) return path;
    return AppFolder::resolve(location);
}

#ifdef __unix__
// Copying out of the page cache is most of the time a read takes, and it
// splits well: a file larger than this (such as the face search's cascade,
// read anew for every search) is read in parts of this size side by side on
// the worker pool.
constexpr std::uint64_t READ_PART = 128 * 1024;

struct FileDescriptor {
    explicit FileDescriptor(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};
#endif

// Reads exactly `size` bytes of the file into `into`; false when it cannot be
// opened or holds fewer.
bool readExactly(const std::filesystem::path& path, char* into, std::uint64_t size) {
#ifdef __unix__
    const FileDescriptor file(path);
    if (file.fd < 0) return false;
    const std::size_t parts = std::size_t((size + READ_PART - 1) / READ_PART);
    std::atomic<bool> whole{true};
    WorkerPool::run(parts, WorkerPool::threadsFor(parts, 1, 1), [&](std::size_t part) {
        std::uint64_t at = part * READ_PART;
        const std::uint64_t end = std::min(size, at + READ_PART);
        while (at < end && whole.load(std::memory_order_relaxed)) {
            const ssize_t got = ::pread(file.fd, into + at, std::size_t(end - at), off_t(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                whole = false;
                return;
            }
            at += std::uint64_t(got);
        }
    });
    return whole;
#else
    std::ifstream in(path, std::ios::binary);
    return in && in.read(into, static_cast<std::streamsize>(size));
#endif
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
    result.bytes.resize(size);
    if (!readExactly(path, result.bytes.data(), size)) {
        result.error = "cannot read " + path.string();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

QNetworkAccessManager& network() {
    static QNetworkAccessManager* manager = [] {
        auto* made = new QNetworkAccessManager(QCoreApplication::instance());
        // Where the application object outlives main() (tests keep theirs to
        // the end), the manager's network thread would still be connecting
        // while the program's statics are destroyed: stop it first. Where
        // the application goes first, it takes the manager with it.
        QObject::connect(made, &QObject::destroyed, [] { manager = nullptr; });
        std::atexit([] { delete manager; });
        return made;
    }();
    return *manager;
}

std::string refusalOf(const QUrl& url) {
    if (!url.isValid()) return "not a valid address";
    const QString scheme = url.scheme().toLower();
    if (scheme != "https" && scheme != "http") {
        return "scheme \"" + scheme.toStdString() + "\" is not allowed";
    }
    if (url.host().isEmpty()) return "address without a host";
    // Only a literal loopback address: a name could be made to point anywhere.
    if (scheme == "http" && !QHostAddress(url.host()).isLoopback()) {
        return "plain http is allowed only to the loopback address";
    }
    return {};
}

std::string messageAddress(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toStdString();
}

// Hands `error` to `done` on a later turn, as every answer of fetch() comes.
FetchId failLater(FetchId id, std::string error, std::function<void(FetchResult)> done) {
    pending()[id].scheduled = callLater([id, error = std::move(error), done = std::move(done)] {
        if (pending().erase(id) == 0) return;
        done(FetchResult{false, {}, error});
    });
    return id;
}

FetchId fetchAddress(FetchId id, const QUrl& url, std::function<void(FetchResult)> done,
                     std::uint64_t maxBytes) {
    QNetworkRequest request{url};
    // Every redirect is vetted below, against the same policy and the scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    QNetworkReply* reply = network().get(request);
    pending()[id].reply = reply;

    // The first reason this side stopped the transfer; Qt reports only
    // "canceled" for it.
    auto stopped = std::make_shared<std::string>();
    auto stop = [reply, stopped](std::string why) {
        if (!stopped->empty()) return;
        *stopped = std::move(why);
        // On the next turn: Qt does not expect an abort from inside its own
        // signals, and the reason is kept either way.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    const AddressTimeouts limits = timeouts();
    auto* stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(limits.stallMs);
    QObject::connect(stall, &QTimer::timeout, reply, [stop, limits] {
        stop("no data for " + std::to_string(limits.stallMs) + " ms");
    });
    stall->start();
    QTimer::singleShot(limits.totalMs, reply, [stop, limits] {
        stop("not finished within " + std::to_string(limits.totalMs) + " ms");
    });

    // Why a redirect to `target` is refused, or empty: it must keep the
    // scheme and pass the policy, and a chain ends after MAX_REDIRECTS.
    const QString scheme = url.scheme().toLower();
    auto redirects = std::make_shared<int>(0);
    auto redirectRefusal = [scheme, redirects](const QUrl& target) -> std::string {
        std::string refusal = refusalOf(target);
        if (refusal.empty() && target.scheme().toLower() != scheme) refusal = "changes the scheme";
        if (refusal.empty() && *redirects > MAX_REDIRECTS) refusal = "too many redirects";
        return refusal.empty() ? refusal
                               : "redirect to " + messageAddress(target) + " refused: " + refusal;
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, stop, redirects, redirectRefusal](const QUrl& target) {
                         ++*redirects;
                         if (const std::string refusal = redirectRefusal(target);
                             !refusal.empty()) {
                             stop(refusal);
                             return;
                         }
                         emit reply->redirectAllowed();
                     });
    const auto tooLarge = [maxBytes](std::uint64_t bytes) {
        return "more than " + std::to_string(maxBytes) + " bytes (" + std::to_string(bytes) + ")";
    };
    // The announced length is checked as soon as the head arrives, so a
    // sender that promises too much is dropped before it sends anything.
    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, reply,
        [reply, stop, maxBytes, tooLarge, redirectRefusal] {
            // Qt turns some redirects down on its own (to a scheme it cannot
            // read) before asking; vetting the head first keeps the cause.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QVariant location = reply->header(QNetworkRequest::LocationHeader);
            if (status >= 300 && status < 400 && location.isValid()) {
                const std::string refusal =
                    redirectRefusal(reply->url().resolved(location.toUrl()));
                if (!refusal.empty()) {
                    stop(refusal);
                    return;
                }
            }
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const qint64 total = length.isValid() ? length.toLongLong() : -1;
            if (total > 0 && static_cast<std::uint64_t>(total) > maxBytes)
                stop("announced " + tooLarge(static_cast<std::uint64_t>(total)));
        });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [stop, stall, maxBytes, tooLarge](qint64 received, qint64 total) {
                         stall->start();
                         if (total > 0 && static_cast<std::uint64_t>(total) > maxBytes) {
                             stop("announced " + tooLarge(static_cast<std::uint64_t>(total)));
                         } else if (static_cast<std::uint64_t>(received) > maxBytes) {
                             stop(tooLarge(static_cast<std::uint64_t>(received)));
                         }
                     });
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [id, reply, done, maxBytes, stopped, tooLarge] {
            reply->deleteLater();
            if (pending().erase(id) == 0) return;
            FetchResult result;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!stopped->empty()) {
                result.error = *stopped;
            } else if (status >= 400) {
                result.error = "HTTP status " + std::to_string(status);
            } else if (reply->error() != QNetworkReply::NoError) {
                result.error = reply->errorString().toStdString();
            } else if (status < 200 || status >= 300) {
                result.error = "HTTP status " + std::to_string(status);
            } else {
                const QByteArray body = reply->readAll();
                if (static_cast<std::uint64_t>(body.size()) > maxBytes) {
                    result.error = tooLarge(static_cast<std::uint64_t>(body.size()));
                } else {
                    result.ok = true;
                    result.bytes.assign(body.constData(), static_cast<std::size_t>(body.size()));
                }
            }
            if (!result.ok)
                result.error = messageAddress(reply->request().url()) + ": " + result.error;
            done(std::move(result));
        });
    return id;
}

}  // namespace

const AddressTimeouts& addressTimeouts() {
    return timeouts();
}

AddressTimeouts setAddressTimeouts(const AddressTimeouts& value) {
    const AddressTimeouts previous = timeouts();
    timeouts() = value;
    return previous;
}

bool isAddress(const std::string& location) {
    return location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
}

std::string addressRefusal(const std::string& location) {
    return refusalOf(QUrl(QString::fromStdString(location), QUrl::StrictMode));
}

std::string addressForMessages(const std::string& location) {
    return messageAddress(QUrl(QString::fromStdString(location)));
}

FetchId fetch(const std::string& location, std::function<void(FetchResult)> done,
              FetchOptions options) {
    const FetchId id = nextId++;
    if (isAddress(location) || options.addressOnly) {
        const std::string refusal = addressRefusal(location);
        if (!refusal.empty()) {
            const std::string shown =
                isAddress(location) ? addressForMessages(location) : "location";
            return failLater(id, shown + " refused: " + refusal, std::move(done));
        }
        if (!QCoreApplication::instance()) {
            return failLater(id, "no network available for " + addressForMessages(location),
                             std::move(done));
        }
        return fetchAddress(id, QUrl(QString::fromStdString(location)), std::move(done),
                            options.maxBytes);
    }
    pending()[id].scheduled = callLater([id, location, done, options] {
        if (pending().erase(id) == 0) return;
        done(readFile(location, options.maxBytes));
    });
    return id;
}

void cancelFetch(FetchId id) {
    auto it = pending().find(id);
    if (it == pending().end()) return;
    const Pending entry = it->second;
    // Gone before the abort: Qt reports an aborted reply at once, and its
    // handler must then find nothing to answer.
    pending().erase(it);
    if (entry.reply) entry.reply->abort();
    if (entry.scheduled) Clock::instance().cancel(entry.scheduled);
}

}  // namespace runtime
