/*
 * Plays a small SMTP server over real sockets and OpenSSL, so that tests can see a client from the
 * other end. The constructor binds a loopback port and starts one thread; serve() takes clients
 * one after another, session() applies the configured TLS mode, and dialogue() answers commands
 * until the client leaves. What arrives is recorded under mutex_, and the getters return copies,
 * so a test may read them from its own thread. The waiting loops look at stop_ between polls of at
 * most 50 ms, which is how the destructor ends the thread.
 */
#include "SmtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr std::size_t MAX_LINE = 4096;
// Limits a single line inside DATA and also the message as a whole.
constexpr std::size_t MAX_MESSAGE = 16 * 1024 * 1024;
// How long a client may stay silent; wait() spends it in 200 polls of 50 ms.
constexpr int IDLE_MS = 10000;

// SMTP verbs may come in either case. The cast is needed because toupper is undefined for negative
// char values.
std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string between(const std::string& line, char open, char close) {
    const auto a = line.find(open);
    const auto b = line.find(close, a == std::string::npos ? 0 : a + 1);
    if (a == std::string::npos || b == std::string::npos) return {};
    return line.substr(a + 1, b - a - 1);
}

std::string fromBase64(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

}  // namespace

// One client: a socket, TLS on it once started, and the bytes read ahead.
class SmtpTestServer::Connection {
  public:
    // Takes over the descriptor, which the destructor closes.
    Connection(int fd, const std::atomic<bool>& stop, int delayMs)
        : fd_(fd), stop_(stop), delayMs_(delayMs) {}
    ~Connection() {
        // The TLS goodbye is written to the socket, so it comes before the close.
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }

    bool startTls(SslCtx* context) {
        ssl_ = SSL_new(context);
        SSL_set_fd(ssl_, fd_);
        // Drops whatever the client sent in the clear behind STARTTLS; otherwise those bytes would
        // be taken for commands from the encrypted connection.
        buffer_.clear();
        while (true) {
            const int result = SSL_accept(ssl_);
            if (result == 1) return true;
            // The two WANT codes mean the handshake is unfinished and is to be called again. Other
            // errors end it, for instance when the client rejects the certificate.
            const int error = SSL_get_error(ssl_, result);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
            if (!wait(POLLIN)) return false;
        }
    }

    bool write(const std::string& text) {
        // The delay comes once per call. dialogue() sends each reply, even one of several lines,
        // in a single call, so 400 ms means 400 ms a reply. Steps of 10 ms let a stop cut it
        // short.
        for (int waited = 0; waited < delayMs_ && !stop_; waited += 10) ::poll(nullptr, 0, 10);
        std::size_t done = 0;
        while (done < text.size()) {
            // A send may take only part of the text, so the loop goes on from `done`. MSG_NOSIGNAL
            // turns a vanished client into an error result; the signal would end the whole test
            // program.
            const int n =
                ssl_ ? SSL_write(ssl_, text.data() + done, int(text.size() - done))
                     : int(::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL));
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    }

    // One line without its CRLF; false when the client went, stayed silent
    // too long, or sent a line longer than `limit`.
    bool readLine(std::string& line, std::size_t limit = MAX_LINE) {
        while (true) {
            const auto end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                // What follows the line stays for the next call, as a client may send several
                // lines at once.
                buffer_.erase(0, end + 2);
                return true;
            }
            if (buffer_.size() > limit) return false;
            // Bytes that OpenSSL has already decrypted are invisible to poll, so waiting for the
            // socket then could stall with data at hand.
            if (!ssl_ || SSL_pending(ssl_) == 0) {
                if (!wait(POLLIN)) return false;
            }
            char chunk[8192];
            const int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk)
                               : int(::recv(fd_, chunk, sizeof chunk, 0));
            if (n <= 0) {
                // A TLS record need not carry application data; in that case there is nothing to
                // append yet and the read is tried again.
                if (ssl_ && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ) continue;
                return false;
            }
            buffer_.append(chunk, std::size_t(n));
        }
    }

    // Waits for the socket while the server runs; false on time-out or stop.
    bool wait(short events) {
        for (int waited = 0; waited < IDLE_MS && !stop_; waited += 50) {
            pollfd p{fd_, events, 0};
            const int ready = ::poll(&p, 1, 50);
            // Also true when the other side hung up, which poll reports unasked; the read that
            // follows then finds out.
            if (ready > 0) return true;
            if (ready < 0) return false;
        }
        return false;
    }

    bool secure() const { return ssl_ != nullptr; }

  private:
    int fd_;
    // Refers to the server's flag. The server outlives the connection, because its destructor
    // joins the thread on which connections live.
    const std::atomic<bool>& stop_;
    int delayMs_;
    // Null until startTls(); it decides between plain and TLS calls in reads and writes.
    SSL* ssl_ = nullptr;
    // Received bytes not yet handed out as lines.
    std::string buffer_;
};

// Serves on both sides: the server presents it, and a client is given it as the certificate to
// trust.
std::string SmtpTestServer::certificateFile() {
    return std::string(QUORVEL_TEST_FIXTURES) + "/mail/server-cert.pem";
}

std::string SmtpTestServer::keyFile() {
    return std::string(QUORVEL_TEST_FIXTURES) + "/mail/server-key.pem";
}

// Not the one the server presents, so a client that trusts only this must refuse the connection.
std::string SmtpTestServer::otherCertificateFile() {
    return std::string(QUORVEL_TEST_FIXTURES) + "/mail/other-cert.pem";
}

SmtpTestServer::SmtpTestServer(Config config) : config_(std::move(config)) {
    tls_ = SSL_CTX_new(TLS_server_method());
    if (!tls_ || SSL_CTX_use_certificate_chain_file(tls_, certificateFile().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_, keyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("SmtpTestServer: cannot load the test certificate");
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, so servers running side by side do not clash.
    // getsockname below reads back which it was.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("SmtpTestServer: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, when all that the thread uses is set up. The socket already listens, so a
    // client may connect before the first accept.
    thread_ = std::thread([this] { serve(); });
}

SmtpTestServer::~SmtpTestServer() {
    // The order matters: the thread uses the listener and the TLS context until it is joined, so
    // both are released only afterwards.
    stop_ = true;
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(tls_);
}

std::vector<SmtpTestServer::Received> SmtpTestServer::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> SmtpTestServer::logins() const {
    std::lock_guard lock(mutex_);
    return logins_;
}

std::vector<std::string> SmtpTestServer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void SmtpTestServer::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // A plain accept would block without looking at stop_. A time-out and an error both lead
        // back to that check.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Runs the session to its end; a further client waits in the listen queue meanwhile.
        if (fd >= 0) session(fd);
    }
}

void SmtpTestServer::session(int fd) {
    Connection c(fd, stop_, replyDelayMs_);
    // Comes before any TLS, so a client that expects TLS at once hangs in its handshake.
    if (config_.behaviour == Behaviour::Silent) {
        // Holds the connection open without a word until the test ends.
        while (!stop_) ::poll(nullptr, 0, 50);
        return;
    }
    // Implicit TLS shakes hands before the greeting; with StartTls the dialogue does so on
    // command.
    if (config_.tls == Tls::Implicit && !c.startTls(tls_)) return;
    dialogue(c);
}

// True only after QUIT. A false means the connection broke, fell silent or was dropped on purpose,
// or that the server is stopping.
bool SmtpTestServer::dialogue(Connection& c) {
    const bool login = !config_.user.empty();
    bool authenticated = !login;
    Received message;
    if (!c.write("220 127.0.0.1 ESMTP test\r\n")) return false;
    std::string line;
    while (c.readLine(line)) {
        {
            // Only lines read by this loop are logged; answers to AUTH prompts and the lines of a
            // message are read further down and do not appear in commands_.
            std::lock_guard lock(mutex_);
            commands_.push_back(line);
        }
        // Without a blank, find gives npos and the whole line is the verb.
        const std::string verb = upper(line.substr(0, line.find(' ')));
        if (verb == "EHLO" || verb == "HELO") {
            // "250-" announces a further line and "250 " the last one. AUTH is offered only over
            // TLS, so a StartTls client sees it in the reply to its second EHLO.
            std::string reply = "250-127.0.0.1\r\n";
            if (config_.tls == Tls::StartTls && !c.secure()) reply += "250-STARTTLS\r\n";
            if (login && c.secure()) reply += "250-AUTH PLAIN LOGIN\r\n";
            reply += "250 8BITMIME\r\n";
            if (!c.write(reply)) return false;
        } else if (verb == "STARTTLS" && config_.tls == Tls::StartTls && !c.secure()) {
            // The reply has to leave in the clear, before the handshake takes over the socket.
            if (!c.write("220 2.0.0 Ready to start TLS\r\n") || !c.startTls(tls_)) return false;
        } else if (verb == "AUTH" && login && c.secure()) {
            const std::string rest = line.size() > 5 ? line.substr(5) : std::string();
            const std::string mechanism = upper(rest.substr(0, rest.find(' ')));
            std::string user, password;
            if (mechanism == "PLAIN") {
                std::string encoded = rest.find(' ') == std::string::npos
                                          ? std::string()
                                          : rest.substr(rest.find(' ') + 1);
                // The credentials may stand in the command itself or follow an empty challenge.
                if (encoded.empty()) {
                    if (!c.write("334 \r\n") || !c.readLine(encoded)) return false;
                }
                const std::string plain = fromBase64(encoded);
                // The decoded text is an optional identity, NUL, user, NUL, password. With no
                // identity and the user "sender" the NULs are at 0 and 7: the user is the 6 bytes
                // from 1, the password starts at 8. If a NUL is missing both stay empty, which
                // does not match the configured user.
                const auto first = plain.find('\0');
                const auto second = plain.find('\0', first + 1);
                if (first != std::string::npos && second != std::string::npos) {
                    user = plain.substr(first + 1, second - first - 1);
                    password = plain.substr(second + 1);
                }
            } else if (mechanism == "LOGIN") {
                std::string encoded = rest.find(' ') == std::string::npos
                                          ? std::string()
                                          : rest.substr(rest.find(' ') + 1);
                if (encoded.empty()) {
                    if (!c.write("334 VXNlcm5hbWU6\r\n") || !c.readLine(encoded)) return false;
                }
                user = fromBase64(encoded);
                // LOGIN asks for the two values one at a time; only the user name may come along
                // with the command.
                if (!c.write("334 UGFzc3dvcmQ6\r\n") || !c.readLine(encoded)) return false;
                password = fromBase64(encoded);
            } else {
                if (!c.write("504 5.5.4 Unrecognized authentication type\r\n")) return false;
                continue;
            }
            {
                // Logged before the check, so refused attempts are recorded too.
                std::lock_guard lock(mutex_);
                logins_.push_back(user + ":" + password);
            }
            authenticated = user == config_.user && password == config_.password;
            if (!c.write(authenticated ? "235 2.7.0 Authentication successful\r\n"
                                       : "535 5.7.8 Authentication credentials invalid\r\n")) {
                return false;
            }
        } else if (verb == "MAIL") {
            if (!authenticated) {
                if (!c.write("530 5.7.0 Authentication required\r\n")) return false;
                continue;
            }
            // Starts a new envelope, which drops the recipients of an earlier one.
            message = Received{between(line, '<', '>'), {}, {}};
            if (!c.write("250 2.1.0 Ok\r\n")) return false;
        } else if (verb == "RCPT") {
            const std::string to = between(line, '<', '>');
            if (config_.refusedRecipients.count(to)) {
                if (!c.write("550 5.1.1 <" + to +
                             ">: Recipient address rejected: User unknown\r\n"))
                    return false;
                // A refusal leaves the recipients accepted so far in place, so the client itself
                // has to decide whether to go on.
                continue;
            }
            message.to.push_back(to);
            if (!c.write("250 2.1.5 Ok\r\n")) return false;
        } else if (verb == "DATA") {
            if (message.to.empty()) {
                if (!c.write("554 5.5.1 No valid recipients\r\n")) return false;
                continue;
            }
            if (!c.write("354 End data with <CR><LF>.<CR><LF>\r\n")) return false;
            std::string data;
            while (true) {
                if (!c.readLine(line, MAX_MESSAGE)) return false;
                // Drops the connection once the first line of the message is in, so the client is
                // cut off while sending.
                if (config_.behaviour == Behaviour::DropInData) return false;
                if (line == ".") break;
                // Undoes the dot a client puts before a line that starts with one: ".." becomes
                // ".". The end check must come first, or that line would end the message.
                if (!line.empty() && line[0] == '.') line.erase(0, 1);
                data += line + "\r\n";
                if (data.size() > MAX_MESSAGE) return false;
            }
            message.data = data;
            {
                // Stored before the reply goes out, so a test that has seen the send succeed finds
                // the message here.
                std::lock_guard lock(mutex_);
                messages_.push_back(message);
            }
            if (!c.write("250 2.0.0 Ok: queued\r\n")) return false;
        } else if (verb == "RSET") {
            message = Received{};
            if (!c.write("250 2.0.0 Ok\r\n")) return false;
        } else if (verb == "NOOP") {
            if (!c.write("250 2.0.0 Ok\r\n")) return false;
        } else if (verb == "QUIT") {
            c.write("221 2.0.0 Bye\r\n");
            return true;
        } else {
            // Also the answer to commands at the wrong time, such as AUTH before TLS or a second
            // STARTTLS.
            if (!c.write("502 5.5.2 Error: command not recognized\r\n")) return false;
        }
    }
    return false;
}

}  // namespace testing_support
