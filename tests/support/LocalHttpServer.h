#pragma once

#include <QObject>
#include <QTcpServer>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QTcpSocket;

namespace testing_support {

// A small HTTP/1.1 server for tests on 127.0.0.1 (or another loopback
// address, for a second host), on a free port. One request a connection,
// closed after the answer; request heads of at most 16 KiB, bodies by
// Content-Length of at most 64 MiB; a connection that sends no whole head
// within 5 s is dropped. Every request is kept, in order. What it answers is
// set per path: a fixed answer, or one a handler makes from the request.
class LocalHttpServer : public QObject {
  public:
    struct Request {
        std::string method;
        // The target as asked ("/path?query").
        std::string target;
        // The target's path, without the query.
        std::string path;
        // Decoded query fields.
        std::map<std::string, std::string> query;
        // Header names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::vector<std::pair<std::string, std::string>> headers;
        // Keep the connection open and never answer.
        bool silent = false;
        // Sent after this long.
        int delayMs = 0;
        // Sent as the length instead of the body's size; a length beyond the
        // body keeps the connection open after it, as a slow sender would.
        long long announcedLength = -1;
        // No length at all: the end of the body is the end of the connection.
        bool withoutLength = false;
        // The body sent over and over, without a length, up to this many
        // bytes, as fast as the client takes it (an endless answer).
        long long repeatedUpTo = 0;
        // The body sent a byte at a time, one every this many milliseconds.
        int trickleMs = 0;

        static Response of(std::string bytes) {
            Response r;
            r.body = std::move(bytes);
            return r;
        }
        static Response redirect(const std::string& target, int status = 302) {
            Response r;
            r.status = status;
            r.contentType = "text/html";
            r.headers.push_back({"Location", target});
            return r;
        }
        Response delayed(int ms) const {
            Response r = *this;
            r.delayMs = ms;
            return r;
        }
        Response announcing(long long length) const {
            Response r = *this;
            r.announcedLength = length;
            return r;
        }
        Response unannounced() const {
            Response r = *this;
            r.withoutLength = true;
            return r;
        }
        Response repeated(long long upTo) const {
            Response r = *this;
            r.repeatedUpTo = upTo;
            return r;
        }
        Response trickling(int everyMs) const {
            Response r = *this;
            r.trickleMs = everyMs;
            return r;
        }
    };
    using Handler = std::function<Response(const Request&)>;

    static constexpr std::size_t MAX_HEAD_BYTES = 16u << 10;
    static constexpr std::size_t MAX_BODY_BYTES = 64u << 20;
    static constexpr int HEAD_TIMEOUT_MS = 5000;

    explicit LocalHttpServer(const std::string& host = "127.0.0.1");
    ~LocalHttpServer() override;
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The same answer to every request for `path`.
    void set(const std::string& path, Response response);
    // An answer made by `handler` for every request for `path`.
    void route(const std::string& path, Handler handler);

    // "http://HOST:PORT".
    std::string base() const;
    // base() + path.
    std::string url(const std::string& path) const;
    int port() const;
    const std::vector<Request>& requests() const { return requests_; }
    // The requests for `path`, in order.
    std::vector<Request> requestsTo(const std::string& path) const;

  private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);
    void sendRepeated(QTcpSocket* socket, const std::string& chunk, long long upTo);
    void sendTrickling(QTcpSocket* socket, const std::string& body, int everyMs);

    std::string host_;
    QTcpServer server_;
    std::map<std::string, Handler> routes_;
    std::vector<Request> requests_;
    // What each connection has sent until its request is whole.
    std::map<QTcpSocket*, std::string> received_;
};

}  // namespace testing_support
