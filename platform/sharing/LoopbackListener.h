#pragma once

#include <QTcpServer>
#include <functional>
#include <memory>
#include <string>

namespace device {

// The HTTP listener on 127.0.0.1 that takes a login's answer from the
// browser: GET requests to one path, each answered with the page its handler
// gives, every other request with "not found". It keeps listening until
// closed, so that a request that is not the awaited answer changes nothing.
// A request head is read up to 8 KiB within 10 s, else the connection is
// dropped; a connection carries one request.
class LoopbackListener {
  public:
    // An answer: its status and what its page's body holds (HTML); the
    // listener makes the one document around it.
    struct Page {
        int status = 200;
        std::string body;
    };
    // Gets the request's query (still percent-encoded), gives the answer.
    using Handler = std::function<Page(const std::string& query)>;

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
