#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "mail/MailAccount.h"
#include "mail/MailMessage.h"

namespace device {

// Sends one message at a time over SMTP with libcurl, on a thread of its
// own, so that a slow or silent server never holds up the event loop. The
// first send opens libcurl; where it cannot, the send fails and says why. The
// connection is always encrypted (TLS from the start or STARTTLS, which is
// then required) and the server's certificate and host name are verified.
// The outcome comes back on the thread that made the sender, on a later turn.
class MailSmtpSender {
  public:
    struct Options {
        // How long the server may take over each reply, and a transfer may
        // stall, before the send fails.
        long timeoutSeconds = 60;
        // Certificates to trust instead of the system's (a test server's).
        std::string caFile;
        // The libcurl to open, a soname or a path; empty: the system's.
        std::string curlLibrary = {};
    };
    struct Outcome {
        bool sent = false;
        // Why the send failed, with the server's own answer where it gave
        // one. Never holds the password.
        std::string error;
        // The server refused the login.
        bool loginRefused = false;
        // The server refused a recipient.
        bool recipientRefused = false;
        // The server's own words when it refused something, else empty.
        std::string serverReply;
    };
    using Done = std::function<void(const Outcome&)>;

    MailSmtpSender();
    explicit MailSmtpSender(Options options);
    // Stops a send in progress; `done` is then never called.
    ~MailSmtpSender();
    MailSmtpSender(const MailSmtpSender&) = delete;
    MailSmtpSender& operator=(const MailSmtpSender&) = delete;

    // Starts sending `message` to its recipients from the account's sender.
    // Fails at once (through `done`, on a later turn) when a send is running.
    void send(const MailAccount& account, const std::string& password, const MailMessage& message,
              Done done);
    bool isBusy() const { return busy_; }
    // Stops the send in progress; its `done` is not called. Returns at once:
    // the thread winds down by itself (libcurl looks at the stop at least
    // once a second) and touches nothing of this object after.
    void abort();

    const Options& options() const { return options_; }

  private:
  public:
    // Shared by a send's thread and the sender: the stop, and a lock under
    // which the thread hands its outcome over, so that a stopped sender is
    // never called.
    struct Stop {
        std::mutex mutex;
        bool stopped = false;
        std::atomic<bool> requested{false};
    };

  private:
    void finish(std::uint64_t generation, const Outcome& outcome);
    void deliverLater(Done done, Outcome outcome);

    Options options_;
    std::unique_ptr<QObject> receiver_;
    std::thread thread_;
    std::shared_ptr<Stop> stop_;
    Done done_;
    bool busy_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace device
