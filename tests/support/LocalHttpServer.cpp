#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

#include "runtime/GuiApplication.h"

namespace testing_support {

namespace {

constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;
constexpr int HEAD_TIMEOUT_MS = 5000;

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Status";
    }
}

}  // namespace

void ensureQtApplication() {
    runtime::ensureGuiApplication();
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs,
               const std::function<void()>& eachTurn) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (eachTurn) eachTurn();
    }
    return true;
}

LocalHttpServer::LocalHttpServer(const std::string& host) : host_(host) {
    ensureQtApplication();
    if (!server_.listen(QHostAddress(QString::fromStdString(host_)), 0)) {
        throw std::runtime_error("LocalHttpServer: cannot listen on " + host_ + ": " +
                                 server_.errorString().toStdString());
    }
    connect(&server_, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

LocalHttpServer::~LocalHttpServer() {
    server_.close();
    // Aborting sends "disconnected" at once, which edits the map.
    std::vector<QTcpSocket*> open;
    for (auto& [socket, head] : heads_) open.push_back(socket);
    heads_.clear();
    for (QTcpSocket* socket : open) {
        socket->disconnect(this);
        socket->abort();
    }
}

void LocalHttpServer::set(const std::string& path, Response response) {
    routes_[path] = std::move(response);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://" + host_ + ":" + std::to_string(port()) + path;
}

int LocalHttpServer::port() const {
    return server_.serverPort();
}

int LocalHttpServer::requestsFor(const std::string& path) const {
    int n = 0;
    for (const auto& p : requests_) n += p == path;
    return n;
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        heads_[socket] = {};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            heads_.erase(socket);
            socket->deleteLater();
        });
        QTimer::singleShot(HEAD_TIMEOUT_MS, socket, [this, socket] {
            auto it = heads_.find(socket);
            if (it != heads_.end() && it->second.find("\r\n\r\n") == std::string::npos)
                socket->abort();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    auto it = heads_.find(socket);
    if (it == heads_.end()) return;
    std::string& head = it->second;
    if (head.find("\r\n\r\n") != std::string::npos) {
        socket->readAll();  // one request a connection: the rest is ignored
        return;
    }
    head += socket->readAll().toStdString();
    const std::size_t end = head.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (head.size() > MAX_HEAD_BYTES) {
            socket->write(
                "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: "
                "0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
        return;
    }
    // "GET /path HTTP/1.1"
    const std::size_t a = head.find(' ');
    const std::size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
    const std::string path = b == std::string::npos ? "/" : head.substr(a + 1, b - a - 1);
    requests_.push_back(path);
    const auto route = routes_.find(path);
    const int delay = route == routes_.end() ? 0 : route->second.delayMs;
    if (delay <= 0) {
        answer(socket, path);
    } else {
        QTimer::singleShot(delay, socket, [this, socket, path] { answer(socket, path); });
    }
}

void LocalHttpServer::answer(QTcpSocket* socket, const std::string& path) {
    Response response;
    const auto route = routes_.find(path);
    if (route == routes_.end()) {
        response.status = 404;
        response.body = "not found";
    } else {
        response = route->second;
    }
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       reason(response.status) + "\r\nContent-Type: " + response.contentType +
                       "\r\nConnection: close\r\n";
    if (!response.location.empty()) text += "Location: " + response.location + "\r\n";
    const long long length = response.announcedLength >= 0
                                 ? response.announcedLength
                                 : static_cast<long long>(response.body.size());
    const bool withoutLength = response.withoutLength || response.repeatedUpTo > 0;
    if (!withoutLength) text += "Content-Length: " + std::to_string(length) + "\r\n";
    text += "\r\n";
    if (response.repeatedUpTo > 0 && !response.body.empty()) {
        socket->write(text.data(), static_cast<qint64>(text.size()));
        return sendRepeated(socket, response.body, response.repeatedUpTo);
    }
    if (response.trickleMs > 0) {
        socket->write(text.data(), static_cast<qint64>(text.size()));
        return sendTrickling(socket, response.body, response.trickleMs);
    }
    text += response.body;
    socket->write(text.data(), static_cast<qint64>(text.size()));
    // A promised length beyond the body: the connection stays open.
    if (length <= static_cast<long long>(response.body.size()) || response.withoutLength)
        socket->disconnectFromHost();
}

void LocalHttpServer::sendRepeated(QTcpSocket* socket, const std::string& chunk, long long upTo) {
    // Only a little is queued at a time, so that this side's memory stays
    // small however much goes out.
    auto sent = std::make_shared<long long>(0);
    const auto more = [socket, chunk, upTo, sent] {
        while (*sent < upTo && socket->bytesToWrite() < (256 << 10)) {
            socket->write(chunk.data(), static_cast<qint64>(chunk.size()));
            *sent += static_cast<long long>(chunk.size());
        }
        if (*sent >= upTo && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void LocalHttpServer::sendTrickling(QTcpSocket* socket, const std::string& body, int everyMs) {
    auto* drip = new QTimer(socket);
    auto next = std::make_shared<std::size_t>(0);
    connect(drip, &QTimer::timeout, socket, [socket, drip, body, next] {
        if (*next >= body.size()) {
            drip->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.data() + (*next)++, 1);
    });
    drip->start(everyMs);
}

}  // namespace testing_support
