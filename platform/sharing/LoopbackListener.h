#pragma once

#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <string>

class QTcpSocket;

namespace device {

// The HTTP listener on 127.0.0.1 that takes a login's answer from the
// browser: GET requests to one path, each answered with the page its handler
// gives, now or later, every other request with "not found". It keeps
// listening until closed, so that a request that is not the awaited answer
// changes nothing. A request head is read up to 8 KiB within 10 s, else the
// connection is dropped; a connection carries one request. Once the head is
// whole, the connection waits for its handler's answer as long as the
// handler holds the reply.
class LoopbackListener {
  public:
    // An answer: its status and what its page's body holds (HTML); the
    // listener makes the one document around it.
    struct Page {
        int status = 200;
        std::string body;
    };

    // The one answer to one request, sent by calling it, now or later; what
    // it holds is the connection, not the listener. Dropped without being
    // called, it sends a page that says no answer came; called once the
    // browser has gone, or a second time, it does nothing.
    class Reply {
      public:
        ~Reply();
        Reply(Reply&& other) noexcept;
        Reply& operator=(Reply&& other) noexcept;
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;

        void operator()(const Page& page);

      private:
        friend class LoopbackListener;
        explicit Reply(QTcpSocket* socket);

        QPointer<QTcpSocket> socket_;
    };

    // Gets the request's query (still percent-encoded) and the reply that
    // answers it.
    using Handler = std::function<void(const std::string& query, Reply reply)>;

    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens on `port` (0: one the system picks) for requests to `path`.
    bool listen(int port, const std::string& path, Handler handler);
    bool isListening() const { return server_.isListening(); }
    int port() const { return server_.serverPort(); }
    // Takes no further connection; answers already written still go out.
    void close();

    static constexpr std::size_t MAX_HEAD_BYTES = 8 * 1024;
    static constexpr int HEAD_TIMEOUT_MS = 10'000;

  private:
    struct Shared;
    void accept();

    QTcpServer server_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace device
