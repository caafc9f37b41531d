#include "mail/MailSmtpSender.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "mail/CurlLibrary.h"

namespace device {

namespace {

// What curl's connecting waits for at most, each within the per-reply limit:
// the TCP and TLS handshakes, the greeting, EHLO, STARTTLS with its own
// handshake and second EHLO, and a login's three replies (AUTH LOGIN, the
// user, the password).
constexpr long CONNECT_REPLIES = 9;

// Everything one send needs, owned by its thread.
struct SmtpJob {
    std::string url;
    std::string user;
    std::string password;
    std::string from;
    std::vector<std::string> to;
    std::string payload;
    std::size_t sent = 0;
    MailSmtpSender::Options options;
    std::shared_ptr<MailSmtpSender::Stop> stop;
    // The server's answers as they come in, and the last refusal among them
    // (a QUIT after it must not hide it).
    std::string incoming;
    std::string lastRefusal;
    // Whether the command the last refusal answered was a RCPT.
    bool rcptSent = false;
    bool rcptRefused = false;
    // When a byte last went either way, and whether the server's silence
    // since outlasted the per-reply limit.
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
    bool silent = false;
};

struct CurlDeleter {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easyCleanup(handle); }
};
struct ListDeleter {
    const CurlLibrary* curl;
    void operator()(curl_slist* list) const { curl->slistFreeAll(list); }
};

// The server's words can hold anything: keep printable ASCII and a sensible
// length before they go into an error text.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (out.size() >= 300) break;
        out += (c >= 0x20 && c < 0x7F) ? c : ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::size_t readPayload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& job = *static_cast<SmtpJob*>(user);
    const std::size_t n = std::min(size * count, job.payload.size() - job.sent);
    std::memcpy(buffer, job.payload.data() + job.sent, n);
    job.sent += n;
    return n;
}

// Only what the server says is kept (CURLINFO_HEADER_IN). Of the lines
// going out, which carry the login, only whether one is a RCPT command is
// looked at, to tell a refused recipient.
int watchReplies(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto& job = *static_cast<SmtpJob*>(user);
    if (type != CURLINFO_TEXT) job.lastActivity = std::chrono::steady_clock::now();
    if (type == CURLINFO_HEADER_OUT) {
        job.rcptSent = size >= 5 && std::memcmp(data, "RCPT ", 5) == 0;
        return 0;
    }
    if (type != CURLINFO_HEADER_IN) return 0;
    job.incoming.append(data, size);
    if (job.incoming.size() > 64 * 1024) job.incoming.erase(0, job.incoming.size() - 4096);
    std::size_t end;
    while ((end = job.incoming.find('\n')) != std::string::npos) {
        std::string line = job.incoming.substr(0, end);
        job.incoming.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // "550-..." continues a reply, "550 ..." ends it.
        const bool last = line.size() >= 3 && (line.size() == 3 || line[3] == ' ');
        if (last && (line[0] == '4' || line[0] == '5')) {
            job.lastRefusal = line;
            job.rcptRefused = job.rcptSent;
        }
    }
    return 0;
}

// Ends the send when it is called off, or when the server has been silent
// longer than the per-reply limit (in the handshakes too, where curl's own
// per-reply time-out does not look).
int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& job = *static_cast<SmtpJob*>(user);
    if (job.stop->requested.load()) return 1;
    const auto quiet = std::chrono::steady_clock::now() - job.lastActivity;
    if (quiet > std::chrono::seconds(std::max(1L, job.options.timeoutSeconds))) {
        job.silent = true;
        return 1;
    }
    return 0;
}

MailSmtpSender::Outcome run(SmtpJob& job) {
    MailSmtpSender::Outcome outcome;
    const CurlLibrary* curl = nullptr;
    try {
        curl = &CurlLibrary::open(job.options.curlLibrary);
    } catch (const std::exception& e) {
        outcome.error = std::string("MailSmtpSender: cannot use libcurl: ") + e.what();
        return outcome;
    }
    job.lastActivity = std::chrono::steady_clock::now();
    // Everything the handle points at outlives it: closing it may still
    // speak to the server and write an error.
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string from = "<" + job.from + ">";
    std::unique_ptr<curl_slist, ListDeleter> recipients(nullptr, ListDeleter{curl});
    std::unique_ptr<CURL, CurlDeleter> handle(curl->easyInit(), CurlDeleter{curl});
    if (!handle) {
        outcome.error = "MailSmtpSender: cannot start libcurl";
        return outcome;
    }
    CURL* c = handle.get();
    // curl_easy_setopt as the opened library defines it. A variadic call
    // converts nothing, so each value is given in the type its option takes
    // (long, curl_off_t, a pointer).
    const auto set = curl->easySetopt;
    for (const auto& address : job.to) {
        curl_slist* grown = curl->slistAppend(recipients.get(), ("<" + address + ">").c_str());
        if (!grown) {
            outcome.error = "MailSmtpSender: out of memory";
            return outcome;
        }
        recipients.release();
        recipients.reset(grown);
    }
    const long timeout = std::max(1L, job.options.timeoutSeconds);
    set(c, CURLOPT_ERRORBUFFER, errorText);
    set(c, CURLOPT_URL, job.url.c_str());
    set(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Encryption is never optional: STARTTLS must succeed or the send stops
    // before the login.
    set(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    set(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    set(c, CURLOPT_SSL_VERIFYPEER, 1L);
    set(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.options.caFile.empty()) set(c, CURLOPT_CAINFO, job.options.caFile.c_str());
    if (!job.user.empty()) {
        set(c, CURLOPT_USERNAME, job.user.c_str());
        set(c, CURLOPT_PASSWORD, job.password.c_str());
    }
    set(c, CURLOPT_MAIL_FROM, from.c_str());
    set(c, CURLOPT_MAIL_RCPT, recipients.get());
    set(c, CURLOPT_UPLOAD, 1L);
    set(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.payload.size()));
    set(c, CURLOPT_READFUNCTION, readPayload);
    set(c, CURLOPT_READDATA, &job);
    // No signals on a worker thread. The limit is one of each reply of the
    // server, and of a transfer that stalls. curl counts the greeting, EHLO,
    // STARTTLS and the login as connecting, so its connect time-out covers
    // every reply of those steps, each within the per-reply limit.
    set(c, CURLOPT_NOSIGNAL, 1L);
    set(c, CURLOPT_CONNECTTIMEOUT, timeout * CONNECT_REPLIES);
    set(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    set(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(c, CURLOPT_LOW_SPEED_TIME, timeout);
    set(c, CURLOPT_NOPROGRESS, 0L);
    set(c, CURLOPT_XFERINFOFUNCTION, checkAbort);
    set(c, CURLOPT_XFERINFODATA, &job);
    set(c, CURLOPT_VERBOSE, 1L);
    set(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    set(c, CURLOPT_DEBUGDATA, &job);

    const CURLcode code = curl->easyPerform(c);
    if (code == CURLE_OK) {
        outcome.sent = true;
        return outcome;
    }
    outcome.loginRefused = code == CURLE_LOGIN_DENIED;
    outcome.error = job.silent ? "the server did not answer within " +
                                     std::to_string(std::max(1L, job.options.timeoutSeconds)) + " s"
                    : errorText[0] ? printable(errorText)
                                   : curl->easyStrerror(code);
    // The server's own reason, when it refused something.
    outcome.serverReply = printable(job.lastRefusal);
    outcome.recipientRefused = !outcome.loginRefused && job.rcptRefused;
    if (!outcome.serverReply.empty()) outcome.error += " (" + outcome.serverReply + ")";
    return outcome;
}

}  // namespace

MailSmtpSender::MailSmtpSender() : MailSmtpSender(Options{}) {}

MailSmtpSender::MailSmtpSender(Options options)
    : options_(std::move(options)), receiver_(std::make_unique<QObject>()) {}

MailSmtpSender::~MailSmtpSender() {
    abort();
}

void MailSmtpSender::abort() {
    if (stop_) {
        std::lock_guard lock(stop_->mutex);
        stop_->stopped = true;
        stop_->requested = true;
    }
    if (thread_.joinable()) thread_.detach();
    stop_.reset();
    done_ = nullptr;
    busy_ = false;
}

void MailSmtpSender::deliverLater(Done done, Outcome outcome) {
    QMetaObject::invokeMethod(
        receiver_.get(), [done = std::move(done), outcome] { done(outcome); },
        Qt::QueuedConnection);
}

void MailSmtpSender::send(const MailAccount& account, const std::string& password,
                          const MailMessage& message, Done done) {
    if (busy_) {
        Outcome busy;
        busy.error = "MailSmtpSender::send: a message is being sent already";
        deliverLater(std::move(done), busy);
        return;
    }
    auto job = std::make_shared<SmtpJob>();
    job->url = account.url();
    job->user = account.user;
    job->password = password;
    job->from = account.sender;
    job->to = message.addresses();
    job->payload = message.toMime();
    job->options = options_;
    job->stop = stop_ = std::make_shared<Stop>();
    done_ = std::move(done);
    busy_ = true;
    QObject* receiver = receiver_.get();
    const std::uint64_t generation = ++generation_;
    thread_ = std::thread([this, job, receiver, generation] {
        const Outcome outcome = run(*job);
        // Wipe this copy of the password as soon as it is done with.
        std::fill(job->password.begin(), job->password.end(), '\0');
        // Queued to the receiver, which lives on the sender's thread. The
        // lock keeps the sender from stopping, and so from going, while the
        // call is queued; a call queued before it went is dropped with the
        // receiver.
        std::lock_guard lock(job->stop->mutex);
        if (job->stop->stopped) return;
        QMetaObject::invokeMethod(
            receiver, [this, outcome, generation] { finish(generation, outcome); },
            Qt::QueuedConnection);
    });
}

void MailSmtpSender::finish(std::uint64_t generation, const Outcome& outcome) {
    // The answer of a send that was aborted after it had answered.
    if (generation != generation_ || !busy_) return;
    // The thread has handed its outcome over and is ending.
    if (thread_.joinable()) thread_.join();
    stop_.reset();
    busy_ = false;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(outcome);
}

}  // namespace device
