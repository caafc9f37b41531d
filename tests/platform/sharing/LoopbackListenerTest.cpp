/*
 * Sends a real HTTP request to a LoopbackListener and checks what the client gets when the handler
 * does not answer at once. askAndHold() leaves the fixture with the handler's reply in held_, and
 * each test then calls it, drops it or calls it after the client has gone. The client's side
 * gathers in answer_, and closed_ tells when that text is complete.
 */
#include "sharing/LoopbackListener.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <optional>
#include <string>

#include "support/EventLoop.h"

using device::LoopbackListener;
using testing_support::waitFor;

namespace {

class LoopbackListenerTest : public ::testing::Test {
  protected:
    // Qt's sockets need an application object, and this runs before the suite's first fixture
    // creates one.
    static void SetUpTestSuite() { testing_support::ensureQtApplication(); }

    // Listens with a handler that keeps each reply, sends one request for
    // `target`, and waits until the handler has it; what comes back is
    // gathered until the listener closes the connection.
    void askAndHold(const std::string& target) {
        // Port 0 lets the system pick a free port, which is why the address below is read back
        // from port().
        ASSERT_TRUE(listener_.listen(0, "/callback", [this](const std::string& query, auto reply) {
            query_ = query;
            // Moved out of the handler, so the reply lives on after the handler has returned.
            held_.emplace(std::move(reply));
        }));
        socket_.connectToHost("127.0.0.1", static_cast<quint16>(listener_.port()));
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_,
                         [this] { answer_ += socket_.readAll().toStdString(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { closed_ = true; });
        const std::string head = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        // The socket may still be connecting; Qt buffers the bytes and sends them once it is
        // connected.
        socket_.write(head.data(), qint64(head.size()));
        ASSERT_TRUE(waitFor([&] { return held_.has_value(); }));
    }

    LoopbackListener listener_;
    QTcpSocket socket_;
    // Empty until the handler has run. reset() destroys the reply, which is how a test drops it
    // uncalled.
    std::optional<LoopbackListener::Reply> held_;
    std::string query_;
    std::string answer_;
    bool closed_ = false;
};

}  // namespace

TEST_F(LoopbackListenerTest, AReplyHeldByTheHandlerAnswersWhenCalled) {
    askAndHold("/callback?code=c&state=s");
    EXPECT_EQ(query_, "code=c&state=s");
    // Gives a premature answer up to 200 ms to appear; none may come before the reply is called.
    waitFor([&] { return !answer_.empty(); }, 200);
    EXPECT_TRUE(answer_.empty()) << answer_;
    (*held_)({200, "<p>Later.</p>"});
    ASSERT_TRUE(waitFor([&] { return closed_; }));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(answer_.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer_;
    EXPECT_NE(answer_.find("<p>Later.</p>"), std::string::npos) << answer_;
}

TEST_F(LoopbackListenerTest, AReplyDroppedUncalledStillAnswersAndCloses) {
    askAndHold("/callback?code=c");
    // Destroying the uncalled reply must itself send the 500, or the browser would wait on an open
    // connection.
    held_.reset();
    ASSERT_TRUE(waitFor([&] { return closed_; }));
    EXPECT_EQ(answer_.rfind("HTTP/1.1 500 ", 0), 0u) << answer_;
    EXPECT_NE(answer_.find("no answer"), std::string::npos) << answer_;
}

TEST_F(LoopbackListenerTest, AReplyCalledAfterTheBrowserLeftDoesNothing) {
    askAndHold("/callback?code=c");
    socket_.abort();
    // The listener's side sees the connection go and lets it go.
    waitFor([] { return false; }, 200);
    (*held_)({200, "<p>Too late.</p>"});
    // Dropping the reply after a late call must be as quiet as the call was.
    held_.reset();
    EXPECT_TRUE(answer_.empty()) << answer_;
}
