/*
 * Answers HTTP requests on a loopback socket from a table of handlers keyed by path, all driven by
 * Qt signals and timers, so nothing moves unless the event loop runs. A new connection gets an
 * entry in received_, which gathers its bytes until head and body are whole; the entry is then
 * erased, the request recorded, and its handler asked for a response. The presence of that entry
 * is the shared state that tells a connection still asking from one already served or refused.
 * Answers go out whole, repeated or byte by byte, at once or after a delay.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "support/EventLoop.h"

namespace testing_support {

namespace {

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        // A status without a phrase here still goes out with its number; only the words after it
        // are this filler.
        default:
            return "Status";
    }
}

std::string lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The request line and the header fields of `head` (without the blank line).
LocalHttpServer::Request parseHead(const std::string& head) {
    LocalHttpServer::Request request;
    std::size_t lineEnd = head.find("\r\n");
    // "GET /path?query HTTP/1.1"
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t a = requestLine.find(' ');
    // Without a first space, b stays npos as well, so a malformed request line falls back to the
    // target "/" instead of throwing.
    const std::size_t b = a == std::string::npos ? a : requestLine.find(' ', a + 1);
    request.method = requestLine.substr(0, a);
    request.target = b == std::string::npos ? "/" : requestLine.substr(a + 1, b - a - 1);
    // lineEnd stands on the CRLF before the field being read, so each field starts two characters
    // later. In "GET / HTTP/1.1\r\nHost: x" it starts at 14 and the field at 16. The last field
    // has no CRLF after it, so next is npos and ends the loop.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(
            lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // The name is lowered so that lookups such as "content-length" match however the
            // client wrote it. A field sent twice keeps its last value.
            request.headers[lower(line.substr(0, colon))] = value;
        }
        lineEnd = next;
    }
    // The scheme and host are fillers that make the target a full URL, so QUrl can split path from
    // query.
    const QUrl url(QString::fromStdString("http://host" + request.target));
    request.path = url.path().toStdString();
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        request.query[key.toStdString()] = value.toStdString();
    }
    return request;
}

// The body's length the head announces; -1 when it is no number.
long long announcedBody(const LocalHttpServer::Request& request) {
    const auto field = request.headers.find("content-length");
    if (field == request.headers.end()) return 0;
    const std::string& digits = field->second;
    // At most 18 digits are taken because every such number fits in a long long, so stoll cannot
    // overflow. A sign or a trailing space also counts as no number.
    if (digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stoll(digits);
}

void refuse(QTcpSocket* socket, int status) {
    const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    socket->write(text.data(), static_cast<qint64>(text.size()));
    // disconnectFromHost sends what is still queued before closing, so the refusal just written is
    // not lost, as it would be with abort.
    socket->disconnectFromHost();
}

}  // namespace

LocalHttpServer::LocalHttpServer(const std::string& host) : host_(host) {
    ensureQtApplication();
    // Port 0 lets the system choose a free one; port() reads back the number it gave.
    if (!server_.listen(QHostAddress(QString::fromStdString(host_)), 0)) {
        throw std::runtime_error("LocalHttpServer: cannot listen on " + host_ + ": " +
                                 server_.errorString().toStdString());
    }
    connect(&server_, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

LocalHttpServer::~LocalHttpServer() {
    server_.close();
    received_.clear();
    // Connections still open say nothing more while the server goes.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        // Cut off first, because abort emits disconnected, whose handler would touch received_ and
        // schedule a deletion. The sockets are children of server_ and go with it.
        socket->disconnect(this);
        socket->abort();
    }
}

void LocalHttpServer::set(const std::string& path, Response response) {
    // The response is moved into the handler and copied out for each request, so it can be served
    // any number of times. Setting a path again replaces its former answer.
    routes_[path] = [response = std::move(response)](const Request&) { return response; };
}

void LocalHttpServer::route(const std::string& path, Handler handler) {
    routes_[path] = std::move(handler);
}

std::string LocalHttpServer::base() const {
    return "http://" + host_ + ":" + std::to_string(port());
}

std::string LocalHttpServer::url(const std::string& path) const {
    return base() + path;
}

int LocalHttpServer::port() const {
    return server_.serverPort();
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requestsTo(const std::string& path) const {
    std::vector<Request> found;
    for (const auto& request : requests_) {
        if (request.path == path) found.push_back(request);
    }
    return found;
}

void LocalHttpServer::onConnection() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        received_[socket] = {};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            received_.erase(socket);
            socket->deleteLater();
        });
        // With the socket as context, the timer dies with it. An entry already erased, or one
        // whose head is complete, is left alone, so a slow body is not cut off here.
        QTimer::singleShot(HEAD_TIMEOUT_MS, socket, [this, socket] {
            auto it = received_.find(socket);
            if (it != received_.end() && it->second.find("\r\n\r\n") == std::string::npos)
                socket->abort();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    auto it = received_.find(socket);
    if (it == received_.end()) {
        socket->readAll();  // one request a connection: the rest is ignored
        return;
    }
    std::string& bytes = it->second;
    bytes += socket->readAll().toStdString();
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (bytes.size() > MAX_HEAD_BYTES) {
            received_.erase(it);
            refuse(socket, 431);
        }
        return;
    }
    Request request = parseHead(bytes.substr(0, headEnd));
    const long long length = announcedBody(request);
    if (length < 0 || static_cast<unsigned long long>(length) > MAX_BODY_BYTES) {
        received_.erase(it);
        return refuse(socket, length < 0 ? 400 : 413);
    }
    // The 4 is the blank line's "\r\n\r\n": with headEnd at 60 and a length of 5, the request is
    // whole at 69 bytes. Until then the entry stays and the next readyRead parses the head again.
    if (bytes.size() < headEnd + 4 + static_cast<std::size_t>(length)) return;
    request.body = bytes.substr(headEnd + 4, static_cast<std::size_t>(length));
    received_.erase(it);
    // Recorded before the handler runs, so unknown paths and silent answers are listed too, and a
    // handler already finds its own request in requests().
    requests_.push_back(request);

    const auto route = routes_.find(request.path);
    Response response;
    if (route == routes_.end()) {
        response.status = 404;
        response.body = "not found";
    } else {
        response = route->second(request);
    }
    if (response.silent) return;
    if (response.delayMs <= 0) return answer(socket, response);
    // The socket is the context, so a client that leaves during the delay cancels the answer. The
    // response is captured by value because the local one is gone by then.
    QTimer::singleShot(response.delayMs, socket,
                       [this, socket, response] { answer(socket, response); });
}

void LocalHttpServer::answer(QTcpSocket* socket, const Response& response) {
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       reasonOf(response.status) + "\r\nContent-Type: " + response.contentType +
                       "\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
    const long long length = response.announcedLength >= 0
                                 ? response.announcedLength
                                 : static_cast<long long>(response.body.size());
    const bool withoutLength = response.withoutLength || response.repeatedUpTo > 0;
    if (!withoutLength) text += "Content-Length: " + std::to_string(length) + "\r\n";
    text += "\r\n";
    // An empty body must not reach sendRepeated, whose loop would never advance. Repeating takes
    // precedence over trickling when both are set.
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
        // Whole chunks are written, so the total may pass upTo: chunks of 1000 bytes with upTo
        // 2500 send 3000. The queue may likewise pass 256 KiB by up to one chunk.
        while (*sent < upTo && socket->bytesToWrite() < (256 << 10)) {
            socket->write(chunk.data(), static_cast<qint64>(chunk.size()));
            *sent += static_cast<long long>(chunk.size());
        }
        if (*sent >= upTo && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    };
    // Each time the socket hands bytes on, the queue is topped up; the last such signal finds it
    // empty and closes the connection. The lambda owns its chunk and shares the counter, as both
    // outlive this call.
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void LocalHttpServer::sendTrickling(QTcpSocket* socket, const std::string& body, int everyMs) {
    auto* drip = new QTimer(socket);
    auto next = std::make_shared<std::size_t>(0);
    connect(drip, &QTimer::timeout, socket, [socket, drip, body, next] {
        // The close comes one tick after the last byte: a body of 3 bytes at 100 ms ends at about
        // 400 ms.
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
