#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace testing_support {

// Makes the process's Qt application (a GUI one, on the offscreen platform
// without a display) so that sockets and network replies have an event loop.
void ensureQtApplication();

// Runs the Qt event loop, calling `eachTurn` between turns, until `done`
// holds or `timeoutMs` have passed; tells which.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000,
               const std::function<void()>& eachTurn = {});

// A small HTTP/1.1 server on 127.0.0.1 (or another loopback address, for a
// second host) for tests, on a free port: one
// request a connection (closed after the answer), request heads of at most
// 16 KiB, a connection that sends no whole head within 5 s is dropped. What
// it answers is set per path.
class LocalHttpServer : public QObject {
  public:
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        // Sent after this long.
        int delayMs = 0;
        // A redirect's target (with a 3xx status).
        std::string location;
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
        static Response redirect(std::string target, int status = 302) {
            Response r;
            r.status = status;
            r.location = std::move(target);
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

    explicit LocalHttpServer(const std::string& host = "127.0.0.1");
    ~LocalHttpServer() override;

    void set(const std::string& path, Response response);
    // "http://HOST:PORT" + path.
    std::string url(const std::string& path) const;
    int port() const;
    // The paths asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }
    int requestsFor(const std::string& path) const;

  private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const std::string& path);
    void sendRepeated(QTcpSocket* socket, const std::string& chunk, long long upTo);
    void sendTrickling(QTcpSocket* socket, const std::string& body, int everyMs);

    std::string host_;
    QTcpServer server_;
    std::map<std::string, Response> routes_;
    std::vector<std::string> requests_;
    std::map<QTcpSocket*, std::string> heads_;
};

}  // namespace testing_support
