/*
 * Serves HTTP GET requests to one path on the local machine and passes their query to a handler.
 * listen() stores path and handler; accept() gathers each connection's request head and either
 * answers it with an error page or calls the handler with a Reply. A Reply writes one page, at
 * once or later, and a standard one if it is dropped unused.
 */
#include "sharing/LoopbackListener.h"

#include <QTcpSocket>
#include <QTimer>

namespace device {

// Held by the listener and only weakly by its connections, which may outlive it: a request
// completed after that finds no handler and is cut off.
struct LoopbackListener::Shared {
    std::string path;
    Handler handler;
};

namespace {

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void answer(QTcpSocket* socket, const LoopbackListener::Page& page) {
    const std::string html =
        "<html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body>" + page.body +
        "</body></html>";
    // Content-Length counts the UTF-8 bytes of `html`, not its characters. Each connection carries
    // one request, hence "Connection: close".
    const std::string text = "HTTP/1.1 " + std::to_string(page.status) + " " +
                             reasonOf(page.status) +
                             "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(html.size()) +
                             "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + html;
    socket->write(text.data(), qint64(text.size()));
    // Closes once the answer is out.
    socket->disconnectFromHost();
}

LoopbackListener::Page plainPage(int status, const char* text) {
    return {status, std::string("<p>") + text + "</p>"};
}

// A timer that drops the connection after `ms`, unless stopped first.
QTimer* dropAfter(QTcpSocket* socket, int ms) {
    // A child of the socket and deleted with it, so the returned pointer is valid only that long.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    timer->start(ms);
    return timer;
}

// What a request whose reply was dropped unanswered gets.
LoopbackListener::Page unansweredPage() {
    return plainPage(500, "The app gave no answer to this request. Go back to the app.");
}

}  // namespace

LoopbackListener::Reply::Reply(QTcpSocket* socket) : socket_(socket) {}

// Sends nothing once a page was sent or the Reply was moved from, as socket_ is empty then.
LoopbackListener::Reply::~Reply() {
    (*this)(unansweredPage());
}

LoopbackListener::Reply::Reply(Reply&& other) noexcept : socket_(std::move(other.socket_)) {
    other.socket_.clear();
}

LoopbackListener::Reply& LoopbackListener::Reply::operator=(Reply&& other) noexcept {
    // The request held so far gets its 500 page before the new one takes its place; nothing else
    // would answer it.
    if (this != &other) {
        (*this)(unansweredPage());
        socket_ = std::move(other.socket_);
        other.socket_.clear();
    }
    return *this;
}

void LoopbackListener::Reply::operator()(const Page& page) {
    QTcpSocket* socket = socket_.data();
    // Emptied first, so that a second call, or the destructor's, finds no socket: one page per
    // request.
    socket_.clear();
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    answer(socket, page);
    // The answer has as long to go out as a request head has to come in.
    dropAfter(socket, HEAD_TIMEOUT_MS);
}

LoopbackListener::LoopbackListener() : shared_(std::make_shared<Shared>()) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

LoopbackListener::~LoopbackListener() {
    close();
    shared_->handler = nullptr;
}

bool LoopbackListener::listen(int port, const std::string& path, Handler handler) {
    shared_->path = path;
    shared_->handler = std::move(handler);
    // Port 0 lets the system pick a free one. The result is false when the server cannot listen,
    // for instance because the port is taken.
    return server_.listen(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
}

void LoopbackListener::close() {
    server_.close();
}

void LoopbackListener::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A connection outlives the listener so that its answer is written
        // out whole; it goes by itself once closed or timed out.
        socket->setParent(nullptr);
        auto head = std::make_shared<std::string>();
        const std::weak_ptr<Shared> weak = shared_;
        // Only the handler's branch stops this timer; for a 404, 405 or 431 it also limits how
        // long the page may take to go out.
        QTimer* headTimer = dropAfter(socket, HEAD_TIMEOUT_MS);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, weak, headTimer] {
            // This head has been dealt with: further bytes are read away, so one connection cannot
            // call the handler twice.
            if (head->find("\r\n\r\n") != std::string::npos) {
                socket->readAll();
                return;
            }
            *head += socket->read(qint64(MAX_HEAD_BYTES + 1 - head->size())).toStdString();
            const std::size_t end = head->find("\r\n\r\n");
            if (end == std::string::npos) {
                // Up to one byte more than the limit is read, enough to tell a head that is too
                // long. The blank line appended marks it as done for the test above.
                if (head->size() > MAX_HEAD_BYTES) {
                    head->append("\r\n\r\n");
                    answer(socket, plainPage(431, "The request is too long."));
                }
                return;
            }
            // "GET /callback?code=...&state=... HTTP/1.1"
            const std::string line = head->substr(0, head->find("\r\n"));
            // With "GET /callback?code=7 HTTP/1.1" a is 3 and b is 20, so the target is 16 long,
            // the path "/callback" and the query "code=7", passed on as sent, without decoding.
            // With no second space the target is empty.
            const std::size_t a = line.find(' ');
            const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
            const std::string method = line.substr(0, a);
            const std::string target =
                b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
            const std::size_t mark = target.find('?');
            const std::string path = target.substr(0, mark);
            const std::string query =
                mark == std::string::npos ? std::string() : target.substr(mark + 1);
            const auto shared = weak.lock();
            if (!shared || !shared->handler) {
                socket->abort();
            } else if (path != shared->path) {
                answer(socket, plainPage(404, "Not found."));
            } else if (method != "GET") {
                answer(socket, plainPage(405, "Not allowed."));
            } else {
                // The head is whole: the wait for the answer is the
                // handler's, as long as it holds the reply.
                headTimer->stop();
                shared->handler(query, Reply(socket));
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

}  // namespace device
