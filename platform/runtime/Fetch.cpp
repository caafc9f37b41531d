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
#include <deque>
#include <fstream>
#include <map>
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
// How far the network thread may read ahead of what a transfer has taken out
// of its reply: the bound on what an answer holds in memory beyond its cap.
constexpr qint64 READ_AHEAD_BYTES = 256 * 1024;

class Transfer;

// A fetch not yet answered: a file read or a failure due on a later turn, or
// a transfer from an address, waiting or under way.
struct Pending {
    Clock::Id scheduled = 0;
    std::shared_ptr<Transfer> transfer;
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
        result.failure = FetchFailure::Unreadable;
        return result;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path)) {
        result.error = "cannot open " + path.string();
        result.failure = FetchFailure::Unreadable;
        return result;
    }
    if (size > maxBytes) {
        result.error = "file too large: " + path.string();
        result.failure = FetchFailure::TooLarge;
        return result;
    }
    result.bytes.resize(size);
    if (!readExactly(path, result.bytes.data(), size)) {
        result.error = "cannot read " + path.string();
        result.failure = FetchFailure::Unreadable;
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

QNetworkAccessManager& network() {
    static QNetworkAccessManager* manager = nullptr;
    // Made again where an application went and another came (tests do).
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Hosts that announce HSTS are reached over https only. Certificates
        // are checked by Qt's default TLS configuration, and nothing here
        // ever ignores a TLS error.
        manager->setStrictTransportSecurityEnabled(true);
        // Where the application object outlives main() (tests keep theirs to
        // the end), the manager's network thread would still be connecting
        // while the program's statics are destroyed: stop it first. Where
        // the application goes first, it takes the manager with it.
        QObject::connect(manager, &QObject::destroyed, [] { manager = nullptr; });
        static const bool stopAtExit = std::atexit([] { delete manager; }) == 0;
        (void)stopAtExit;
    }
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

// Scheme, host and port: what a credential is bound to.
std::string originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme.toStdString() + "://" + url.host().toLower().toStdString() + ":" +
           std::to_string(url.port(scheme == "https" ? 443 : 80));
}

// Hands `error` to `done` on a later turn, as every answer of fetch() comes.
FetchId failLater(FetchId id, FetchFailure failure, std::string error,
                  std::function<void(FetchResult)> done) {
    pending()[id].scheduled =
        callLater([id, failure, error = std::move(error), done = std::move(done)] {
            if (pending().erase(id) == 0) return;
            FetchResult result;
            result.error = error;
            result.failure = failure;
            done(std::move(result));
        });
    return id;
}

// The requests out to each origin and those waiting for their turn.
struct OriginQueue {
    int running = 0;
    std::deque<FetchId> waiting;
};

std::map<std::string, OriginQueue>& origins() {
    static std::map<std::string, OriginQueue> map;
    return map;
}

// One request to an address, from its turn to its answer.
class Transfer {
  public:
    Transfer(FetchId id, FetchRequest request, std::function<void(FetchResult)> done)
        : id_(id),
          request_(std::move(request)),
          url_(QString::fromStdString(request_.url)),
          origin_(originOf(url_)),
          done_(std::move(done)) {}

    const std::string& origin() const { return origin_; }
    bool started() const { return reply_ != nullptr; }

    void start();
    // Ends the transfer without an answer.
    void abandon() {
        if (!reply_) return;
        QNetworkReply* reply = std::exchange(reply_, nullptr);
        // Nothing of the reply reaches this object again, which goes next.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }

  private:
    // Ends the transfer with `failure`; the first reason counts.
    void stop(FetchFailure failure, std::string why);
    std::string redirectRefusal(const QUrl& target) const;
    void finished();
    FetchResult resultOf(QNetworkReply* reply);
    std::string tooLarge(std::uint64_t bytes) const {
        return "more than " + std::to_string(request_.maxBytes) + " bytes (" +
               std::to_string(bytes) + ")";
    }

    FetchId id_;
    FetchRequest request_;
    QUrl url_;
    std::string origin_;
    std::function<void(FetchResult)> done_;
    QNetworkReply* reply_ = nullptr;
    std::string received_;
    int redirects_ = 0;
    FetchFailure stoppedBy_ = FetchFailure::None;
    std::string stopReason_;
    // Owned here, so that neither fires once the transfer is gone.
    QTimer stall_;
    QTimer deadline_;
};

// Starts the waiting requests of `origin` while it has room.
void startWaiting(const std::string& origin) {
    OriginQueue& queue = origins()[origin];
    while (queue.running < REQUESTS_PER_ORIGIN && !queue.waiting.empty()) {
        const FetchId id = queue.waiting.front();
        queue.waiting.pop_front();
        const auto it = pending().find(id);
        if (it == pending().end() || !it->second.transfer) continue;
        ++queue.running;
        it->second.transfer->start();
    }
    if (queue.running == 0 && queue.waiting.empty()) origins().erase(origin);
}

// A request of `origin` is over: the next one waiting takes its place.
void release(const std::string& origin) {
    OriginQueue& queue = origins()[origin];
    if (queue.running > 0) --queue.running;
    startWaiting(origin);
}

void Transfer::start() {
    QNetworkRequest request{url_};
    for (const auto& [name, value] : request_.headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    // Every redirect is vetted below, against the same rules.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    const QByteArray body = QByteArray::fromStdString(request_.body);
    if (request_.method == "GET" && body.isEmpty()) {
        reply_ = network().get(request);
    } else if (request_.method == "POST") {
        reply_ = network().post(request, body);
    } else {
        reply_ =
            network().sendCustomRequest(request, QByteArray::fromStdString(request_.method), body);
    }
    QNetworkReply* reply = reply_;
    // The answer is taken out as it comes, so the network thread holds no
    // more than this ahead of the cap.
    reply->setReadBufferSize(READ_AHEAD_BYTES);

    // Both clocks start now, as the request goes out.
    const AddressTimeouts limits = timeouts();
    const int deadline = request_.deadlineMs > 0 ? request_.deadlineMs : limits.totalMs;
    stall_.setSingleShot(true);
    QObject::connect(&stall_, &QTimer::timeout, &stall_, [this, limits] {
        stop(FetchFailure::TimedOut, "no data for " + std::to_string(limits.stallMs) + " ms");
    });
    stall_.start(limits.stallMs);
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this, deadline] {
        stop(FetchFailure::TimedOut, "not finished within " + std::to_string(deadline) + " ms");
    });
    deadline_.start(deadline);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [this](qint64, qint64) { stall_.start(); });

    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
        ++redirects_;
        if (std::string refusal = redirectRefusal(target); !refusal.empty()) {
            return stop(FetchFailure::Refused, std::move(refusal));
        }
        received_.clear();
        emit reply->redirectAllowed();
    });
    // The head is vetted as soon as it arrives, so that a sender promising
    // too much is dropped before it sends anything.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
        // Qt turns some redirects down on its own (to a scheme it cannot
        // read) before asking; vetting the head first keeps the cause.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant location = reply->header(QNetworkRequest::LocationHeader);
        if (status >= 300 && status < 400 && location.isValid()) {
            std::string refusal = redirectRefusal(reply->url().resolved(location.toUrl()));
            if (!refusal.empty()) return stop(FetchFailure::Refused, std::move(refusal));
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 total = length.isValid() ? length.toLongLong() : -1;
        if (total > 0 && static_cast<std::uint64_t>(total) > request_.maxBytes)
            stop(FetchFailure::TooLarge, "announced " + tooLarge(std::uint64_t(total)));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this](qint64, qint64 total) {
        stall_.start();
        if (total > 0 && static_cast<std::uint64_t>(total) > request_.maxBytes)
            stop(FetchFailure::TooLarge, "announced " + tooLarge(std::uint64_t(total)));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
        const QByteArray part = reply->readAll();
        if (stoppedBy_ != FetchFailure::None) return;
        received_.append(part.constData(), static_cast<std::size_t>(part.size()));
        if (received_.size() > request_.maxBytes) {
            stop(FetchFailure::TooLarge, tooLarge(received_.size()));
            received_.clear();
            received_.shrink_to_fit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finished(); });
}

void Transfer::stop(FetchFailure failure, std::string why) {
    if (stoppedBy_ != FetchFailure::None || !reply_) return;
    stoppedBy_ = failure;
    stopReason_ = std::move(why);
    // On the next turn: Qt does not expect an abort from inside its own
    // signals, and the reason is kept either way.
    QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
}

// Why a redirect to `target` is refused, or empty: it must keep the scheme,
// pass the rules, stay at the origin when the request carries a credential,
// and a chain ends after MAX_REDIRECTS.
std::string Transfer::redirectRefusal(const QUrl& target) const {
    std::string refusal = refusalOf(target);
    if (refusal.empty() && target.scheme().toLower() != url_.scheme().toLower())
        refusal = "changes the scheme";
    if (refusal.empty() && request_.credential && originOf(target) != origin_)
        refusal = "a request with a credential stays with its origin";
    if (refusal.empty() && redirects_ > MAX_REDIRECTS) refusal = "too many redirects";
    return refusal.empty() ? refusal
                           : "redirect to " + messageAddress(target) + " refused: " + refusal;
}

FetchResult Transfer::resultOf(QNetworkReply* reply) {
    FetchResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stoppedBy_ != FetchFailure::None) {
        result.failure = stoppedBy_;
        result.error = stopReason_;
        return result;
    }
    const QByteArray rest = reply->readAll();
    received_.append(rest.constData(), static_cast<std::size_t>(rest.size()));
    if (received_.size() > request_.maxBytes) {
        result.failure = FetchFailure::TooLarge;
        result.error = tooLarge(received_.size());
        return result;
    }
    if (result.status != 0 && (result.status < 200 || result.status >= 300)) {
        // Qt's own text for these names the whole address, query and all.
        result.failure = FetchFailure::Status;
        result.error = "HTTP status " + std::to_string(result.status);
        result.bytes = std::move(received_);
        return result;
    }
    if (reply->error() != QNetworkReply::NoError || result.status == 0) {
        result.failure = FetchFailure::Unreachable;
        QString text = reply->errorString();
        for (const QUrl& shown : {reply->url(), url_}) {
            text.replace(shown.toString(), QString::fromStdString(messageAddress(shown)));
        }
        result.error = text.isEmpty() ? "no answer" : text.toStdString();
        return result;
    }
    result.ok = true;
    result.bytes = std::move(received_);
    return result;
}

void Transfer::finished() {
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    if (!reply) return;
    stall_.stop();
    deadline_.stop();
    FetchResult result = resultOf(reply);
    reply->disconnect();
    reply->deleteLater();
    if (!result.ok) result.error = messageAddress(url_) + ": " + result.error;
    // This object goes with its entry; what is needed after is on the stack.
    const std::string origin = origin_;
    auto done = std::move(done_);
    auto entry = pending().extract(id_);
    release(origin);
    if (entry && done) done(std::move(result));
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

std::string urlEncodedForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += QUrl::toPercentEncoding(QString::fromStdString(name)).toStdString() + "=" +
                QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
    }
    return body;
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
    if (isAddress(location) || options.addressOnly) {
        FetchRequest request;
        request.url = location;
        request.maxBytes = options.maxBytes;
        return fetch(std::move(request), std::move(done));
    }
    const FetchId id = nextId++;
    pending()[id].scheduled = callLater([id, location, done, options] {
        if (pending().erase(id) == 0) return;
        done(readFile(location, options.maxBytes));
    });
    return id;
}

FetchId fetch(FetchRequest request, std::function<void(FetchResult)> done) {
    const FetchId id = nextId++;
    const std::string refusal = addressRefusal(request.url);
    if (!refusal.empty()) {
        const std::string shown =
            isAddress(request.url) ? addressForMessages(request.url) : "location";
        return failLater(id, FetchFailure::Refused, shown + " refused: " + refusal,
                         std::move(done));
    }
    if (!QCoreApplication::instance()) {
        return failLater(id, FetchFailure::Unreachable,
                         "no network available for " + addressForMessages(request.url),
                         std::move(done));
    }
    auto transfer = std::make_shared<Transfer>(id, std::move(request), std::move(done));
    pending()[id].transfer = transfer;
    origins()[transfer->origin()].waiting.push_back(id);
    startWaiting(transfer->origin());
    return id;
}

void cancelFetch(FetchId id) {
    auto entry = pending().extract(id);
    if (!entry) return;
    // Out of the table before the abort: Qt may report the aborted reply at
    // once, and then finds nothing to answer.
    if (const auto& transfer = entry.mapped().transfer) {
        const bool started = transfer->started();
        transfer->abandon();
        // A waiting one is passed over when its turn comes.
        if (started) release(transfer->origin());
    }
    if (entry.mapped().scheduled) Clock::instance().cancel(entry.mapped().scheduled);
}

}  // namespace runtime
