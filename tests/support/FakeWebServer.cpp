/*
 * Answers HTTP requests from inside the Qt event loop, so a test has to keep that loop turning
 * while it waits. Bytes from each socket gather in buffers_ until serve() finds a whole request
 * there; it is then parsed, added to requests_ and passed to answer(), which calls the handler for
 * its path and closes the connection. Routes are looked up when the request is complete, so one
 * added before that still counts.
 */
#include "support/FakeWebServer.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>

namespace testing_support {

namespace {

std::string lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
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
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

FakeWebServer::FakeWebServer(const std::string& host) : host_(host) {
    // Port 0 lets the system pick a free port, so several servers can run side by side; base()
    // reads the chosen one.
    server_.listen(QHostAddress(QString::fromStdString(host_)), 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(&server_);
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { serve(socket); });
            // Drops the half-read bytes along with the socket. deleteLater() is used because the
            // socket is still emitting this signal.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                buffers_.erase(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeWebServer::~FakeWebServer() {
    // Sockets still open say nothing more while the server goes.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        // buffers_ is declared after server_ and so is destroyed first; a socket closing as
        // server_ deletes its children would otherwise run the handler that erases from it.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
    }
    server_.close();
}

std::string FakeWebServer::base() const {
    return "http://" + host_ + ":" + std::to_string(server_.serverPort());
}

std::vector<FakeWebServer::Request> FakeWebServer::requestsTo(const std::string& path) const {
    std::vector<Request> found;
    for (const auto& request : requests_) {
        if (request.path == path) found.push_back(request);
    }
    return found;
}

FakeWebServer::Response FakeWebServer::redirect(const std::string& location, int status) {
    Response response;
    response.status = status;
    response.contentType = "text/html";
    response.headers.push_back({"Location", location});
    return response;
}

void FakeWebServer::serve(QTcpSocket* socket) {
    std::string& buffer = buffers_[socket];
    const QByteArray bytes = socket->readAll();
    buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The bound covers head and body together, and is checked on each read, before any parsing.
    if (buffer.size() > MAX_REQUEST_BYTES) {
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const auto headEnd = buffer.find("\r\n\r\n");
    // A request may come in pieces; what is here stays buffered, and the next readyRead starts the
    // parse again from the top.
    if (headEnd == std::string::npos) return;

    Request request;
    const std::string head = buffer.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto space1 = requestLine.find(' ');
    const auto space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4:
    // "/a".
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    // lineEnd is the line break before the header to read, hence the + 2 to step over it. The last
    // header has no break after it, so next is npos, the rest of the head is taken and the loop
    // ends.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line = head.substr(
            lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // Lower-case names let the lookup below match any spelling; a repeated header keeps
            // its last value.
            request.headers[lower(line.substr(0, colon))] = value;
        }
        lineEnd = next;
    }
    const std::size_t length =
        request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    // The 4 is the blank line's "\r\n\r\n": with headEnd 40 and a length of 5, 49 bytes are
    // needed. Without a Content-Length the body is empty.
    if (buffer.size() < headEnd + 4 + length) return;
    request.body = buffer.substr(headEnd + 4, length);
    buffer.clear();

    // The target is only a path and query, so a made-up scheme and host turn it into a full URL.
    // "/a?x=1%202" gives path "/a" and x as "1 2".
    const QUrl url(QString::fromStdString("http://host" + request.target));
    request.path = url.path().toStdString();
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        request.query[key.toStdString()] = value.toStdString();
    }
    requests_.push_back(request);
    answer(socket, request);
}

void FakeWebServer::answer(QTcpSocket* socket, const Request& request) {
    const auto route = routes_.find(request.path);
    Response response;
    if (route == routes_.end()) {
        response.status = 404;
        response.body = R"({"error":{"message":"no such path","code":803}})";
    } else {
        response = route->second(request);
    }
    // The request is already in requests_, so a test can see that it arrived although the client
    // goes on waiting.
    if (response.silent) return;
    std::string out =
        "HTTP/1.1 " + std::to_string(response.status) + " " + reasonOf(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out.data(), static_cast<qint64>(out.size()));
    // Qt closes the socket only after the pending bytes are written, so the answer is not cut
    // short.
    socket->disconnectFromHost();
}

}  // namespace testing_support
