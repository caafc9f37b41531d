#pragma once

#include <QTcpServer>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QTcpSocket;

namespace testing_support {

// A small HTTP/1.1 server on 127.0.0.1 (or another loopback address, for a
// second host) for tests: one request per
// connection, bodies by Content-Length up to a bound, answers made by the
// test's handlers by path. A handler may also leave a request unanswered.
class FakeWebServer {
  public:
    struct Request {
        std::string method;
        std::string path;
        // Decoded query fields.
        std::map<std::string, std::string> query;
        // Header names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
        std::string target;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        // Keep the connection open and never answer.
        bool silent = false;
    };
    using Handler = std::function<Response(const Request&)>;

    static constexpr std::size_t MAX_REQUEST_BYTES = 64u << 20;

    explicit FakeWebServer(const std::string& host = "127.0.0.1");
    ~FakeWebServer();
    FakeWebServer(const FakeWebServer&) = delete;
    FakeWebServer& operator=(const FakeWebServer&) = delete;

    void route(const std::string& path, Handler handler) { routes_[path] = std::move(handler); }
    // "http://<host>:<port>".
    std::string base() const;
    const std::vector<Request>& requests() const { return requests_; }
    // The requests to `path`, in order.
    std::vector<Request> requestsTo(const std::string& path) const;

    static Response redirect(const std::string& location, int status = 302);

  private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    std::string host_;
    QTcpServer server_;
    std::map<std::string, Handler> routes_;
    std::vector<Request> requests_;
    std::map<QTcpSocket*, std::string> buffers_;
};

}  // namespace testing_support
