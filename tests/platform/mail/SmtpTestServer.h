#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using SslCtx = struct ssl_ctx_st;

namespace testing_support {

// A small SMTP server on 127.0.0.1 for tests, on a thread of its own: TLS
// from the start or after STARTTLS (the certificate of tests/fixtures/mail),
// AUTH PLAIN and LOGIN against one user, recipients it refuses, and two ways
// of failing: dropping the connection in the middle of a message, or never
// saying a word; every reply may be held back a while. It serves one connection at a time, reads at
// most 16 MiB of a message and gives up on a client silent for 10 s.
class SmtpTestServer {
  public:
    enum class Tls { Implicit, StartTls };
    enum class Behaviour { Normal, DropInData, Silent };
    struct Config {
        Tls tls = Tls::Implicit;
        Behaviour behaviour = Behaviour::Normal;
        // Empty: no login is asked or offered.
        std::string user;
        std::string password;
        std::set<std::string> refusedRecipients;
    };
    struct Received {
        std::string from;
        std::vector<std::string> to;
        std::string data;
    };

    explicit SmtpTestServer(Config config);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int port() const { return port_; }
    // Every reply of the connections from now on waits this long before it
    // goes out.
    void delayReplies(int ms) { replyDelayMs_ = ms; }
    std::vector<Received> messages() const;
    // Logins tried, as "user:password".
    std::vector<std::string> logins() const;
    // Every line the clients sent outside messages, logins included.
    std::vector<std::string> commands() const;

    static std::string certificateFile();
    static std::string keyFile();
    // A certificate that did not sign the server's.
    static std::string otherCertificateFile();

  private:
    class Connection;
    void serve();
    void session(int fd);
    bool dialogue(Connection& c);

    Config config_;
    SslCtx* tls_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> replyDelayMs_{0};
    mutable std::mutex mutex_;
    std::vector<Received> messages_;
    std::vector<std::string> logins_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

}  // namespace testing_support
