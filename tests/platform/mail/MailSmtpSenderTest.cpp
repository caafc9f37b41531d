/*
 * Runs MailSmtpSender against an SmtpTestServer on the loopback address and checks both ends: the
 * Outcome handed to the callback and what the server recorded. The server works on a thread of its
 * own, while the sender reports through the Qt event loop, so the tests keep that loop turning
 * with waitFor. Most of them go through the fixture's send(), which also checks isBusy() around
 * the call.
 */
#include <QTimer>
#include <optional>

#include "MailFixture.h"
#include "MailReader.h"
#include "SmtpTestServer.h"
#include "mail/MailSmtpSender.h"

using device::MailAccount;
using device::MailMessage;
using device::MailSmtpSender;
using namespace testing_support;

namespace {

constexpr const char* USER = "sender";
// The failure test searches error texts for this value, so it should be nothing that could turn up
// there by chance.
constexpr const char* PASSWORD = "s3cret-Pa55";

class MailSmtpSenderTest : public MailFixture {
  protected:
    // The account that fits a running server: its port is known only once the server listens.
    // `tls` has to be the mode the server was configured with, and `login` false leaves the user
    // empty.
    static MailAccount account(const SmtpTestServer& server, SmtpTestServer::Tls tls,
                               bool login = true) {
        MailAccount a;
        a.server = "127.0.0.1";
        a.port = server.port();
        a.security = tls == SmtpTestServer::Tls::Implicit ? MailAccount::Security::Tls
                                                          : MailAccount::Security::StartTls;
        a.user = login ? USER : "";
        a.sender = "me@example.org";
        return a;
    }
    // A small valid message; only the recipients vary, each without a name.
    static MailMessage message(std::vector<std::string> to = {"friend@example.com"}) {
        MailMessage m;
        m.from = "me@example.org";
        for (std::string& address : to) m.to.push_back({{}, std::move(address)});
        m.subject = "Hilarious pic";
        m.body = "Hey! Check this photo. I made it with Quorvel app https://example.invalid/q";
        m.attachmentName = "caricature.png";
        m.attachmentBytes = std::string(5000, 'p');
        return m;
    }

    // Sends and waits for the outcome, counting the event loop's timer ticks
    // meanwhile to show that the loop never stood still.
    MailSmtpSender::Outcome send(const MailAccount& a, const std::string& password,
                                 const MailMessage& m, long timeoutSeconds = 10,
                                 std::string caFile = SmtpTestServer::certificateFile()) {
        MailSmtpSender sender({timeoutSeconds, std::move(caFile)});
        std::optional<MailSmtpSender::Outcome> outcome;
        QTimer frames;
        // At 16 ms a free loop gives about 60 ticks a second; a send that blocked the thread would
        // give next to none.
        frames.setInterval(16);
        QObject::connect(&frames, &QTimer::timeout, [this] { ++frames_; });
        frames.start();
        sender.send(a, password, m, [&](const MailSmtpSender::Outcome& o) { outcome = o; });
        // Busy must hold as soon as send() returns, before the event loop has turned.
        EXPECT_TRUE(sender.isBusy());
        EXPECT_FALSE(outcome) << "the outcome comes on a later turn";
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        EXPECT_FALSE(sender.isBusy());
        // Returned when no outcome came in time, so that the caller gets an error text to show
        // instead of reading an empty optional.
        MailSmtpSender::Outcome none;
        none.error = "no outcome";
        return outcome.value_or(none);
    }

    // Counts for one test only, as GoogleTest builds a new fixture object for each.
    int frames_ = 0;
};

TEST_F(MailSmtpSenderTest, SendsOverTlsWithALogin) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Normal, USER, PASSWORD, {}});
    const MailMessage m = message({"friend@example.com", "other@example.net"});
    const auto outcome = send(account(server, SmtpTestServer::Tls::Implicit), PASSWORD, m);
    ASSERT_TRUE(outcome.sent) << outcome.error;
    // One entry means one login attempt, in the server's "user:password" form.
    EXPECT_EQ(server.logins(), std::vector<std::string>{std::string(USER) + ":" + PASSWORD});
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].from, "me@example.org");
    EXPECT_EQ(received[0].to, m.addresses());
    // The SMTP checks above count even without Python; only the look inside the message needs it.
    if (!mailReaderAvailable()) return;
    const ReadMail read = readMail(received[0].data);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.subject, m.subject);
    ASSERT_EQ(read.attachments.size(), 1u);
    EXPECT_EQ(read.attachments[0].bytes, m.attachmentBytes);
}

TEST_F(MailSmtpSenderTest, SendsAfterStartTlsWithoutALoginAndAnyLetters) {
    // With an empty user the server neither offers AUTH nor asks for it before MAIL.
    SmtpTestServer server(
        {SmtpTestServer::Tls::StartTls, SmtpTestServer::Behaviour::Normal, "", "", {}});
    MailMessage m = message();
    // The literal is split so that the "e" is not taken as a further digit of \x9F.
    m.subject =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x94 \xF0\x9F\x98\x80 Hilarious pic";
    const auto outcome = send(account(server, SmtpTestServer::Tls::StartTls, false), "", m);
    ASSERT_TRUE(outcome.sent) << outcome.error;
    ASSERT_EQ(server.messages().size(), 1u);
    if (mailReaderAvailable()) {
        const ReadMail read = readMail(server.messages()[0].data);
        EXPECT_EQ(read.subject, m.subject) << "a subject that is not ASCII arrives whole";
    }
    // Nothing but EHLO and STARTTLS before the connection was encrypted.
    const auto commands = server.commands();
    // The server logs commands in order of arrival. STARTTLS straight after the first EHLO shows
    // that no MAIL and no AUTH went over the open connection.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].substr(0, 4), "EHLO");
    EXPECT_EQ(commands[1], "STARTTLS");
}

// Each way a send can fail, with what the error must name.
struct FailureCase {
    const char* name;
    SmtpTestServer::Config server;
    std::string password;
    std::vector<std::string> to;
    // An empty text is found in any string, so the row for the dropped connection asks only for
    // some error, which the test checks separately.
    const char* reason;  // a part of the error text
    bool loginRefused;
    // Makes the client trust a certificate other than the server's.
    bool otherCertificate = false;
    long timeoutSeconds = 10;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of a dump
// of its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MailSmtpFailureTest : public MailSmtpSenderTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MailSmtpFailureTest, FailsWithTheReason) {
    const FailureCase& c = GetParam();
    SmtpTestServer server(c.server);
    const auto outcome =
        send(account(server, c.server.tls), c.password, message(c.to), c.timeoutSeconds,
             c.otherCertificate ? SmtpTestServer::otherCertificateFile()
                                : SmtpTestServer::certificateFile());
    EXPECT_FALSE(outcome.sent);
    // A part is enough, so the client may put words of its own around the server's reply.
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.loginRefused, c.loginRefused);
    // Only a refused RCPT is a refused recipient, whatever is refused after.
    EXPECT_EQ(outcome.recipientRefused, std::string(c.name) == "refused_recipient");
    EXPECT_EQ(outcome.error.find(PASSWORD), std::string::npos);
    // The row's own password can differ from the server's, as "wrong-password" does. An empty one
    // is replaced, because searching for "" succeeds at position 0 and would fail the check.
    EXPECT_EQ(outcome.error.find(c.password.empty() ? PASSWORD : c.password), std::string::npos);
    EXPECT_FALSE(outcome.error.empty());
    // The server stores a message only after its closing dot, so this also rules out a delivery to
    // the good recipient in the row where the other one is refused.
    EXPECT_TRUE(server.messages().empty());
    if (c.otherCertificate) {
        EXPECT_TRUE(server.logins().empty()) << "no login before the certificate is trusted";
    }
}

// The test body compares the name "refused_recipient", so a row renamed here has to be renamed
// there. Rows that end early use the defaults: the server's own certificate and ten seconds.
INSTANTIATE_TEST_SUITE_P(
    Servers, MailSmtpFailureTest,
    ::testing::Values(
        FailureCase{
            "refused_password",
            {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Normal, USER, PASSWORD, {}},
            "wrong-password",
            {"friend@example.com"},
            "535 5.7.8 Authentication credentials invalid",
            true},
        FailureCase{"refused_recipient",
                    {SmtpTestServer::Tls::StartTls,
                     SmtpTestServer::Behaviour::Normal,
                     USER,
                     PASSWORD,
                     {"nobody@example.com"}},
                    PASSWORD,
                    {"friend@example.com", "nobody@example.com"},
                    "550 5.1.1 <nobody@example.com>: Recipient address rejected",
                    false},
        FailureCase{"dropped_in_the_message",
                    {SmtpTestServer::Tls::Implicit,
                     SmtpTestServer::Behaviour::DropInData,
                     USER,
                     PASSWORD,
                     {}},
                    PASSWORD,
                    {"friend@example.com"},
                    "",
                    false},
        // The certificate is checked: a server whose certificate the client
        // does not trust never gets the login.
        FailureCase{
            "untrusted_certificate",
            {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Normal, USER, PASSWORD, {}},
            PASSWORD,
            {"friend@example.com"},
            "certificate",
            false,
            true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailSmtpSenderTest, ASilentServerTimesOutWhileTheLoopRuns) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Silent, USER, PASSWORD, {}});
    // The limit of one second replaces the default of ten. This server does not even answer the
    // TLS handshake, so the client has nothing but its own clock to end the wait.
    const auto outcome =
        send(account(server, SmtpTestServer::Tls::Implicit), PASSWORD, message(), 1);
    EXPECT_FALSE(outcome.sent);
    EXPECT_FALSE(outcome.error.empty());
    // A second at least went by on timer ticks of 16 ms.
    EXPECT_GT(frames_, 20);
}

TEST_F(MailSmtpSenderTest, AServerSlowOnEveryReplyWithinTheLimitStillGetsTheMail) {
    // Greeting, EHLO, STARTTLS, EHLO and the login come each after 400 ms:
    // two seconds of connecting, each reply well within the one-second limit.
    SmtpTestServer server(
        {SmtpTestServer::Tls::StartTls, SmtpTestServer::Behaviour::Normal, USER, PASSWORD, {}});
    // Must come before the client connects, as the server takes the delay over when a connection
    // opens.
    server.delayReplies(400);
    // The limit of one second has to apply to each wait, not to their sum: five replies of 400 ms
    // would overrun it.
    const auto outcome =
        send(account(server, SmtpTestServer::Tls::StartTls), PASSWORD, message(), 1);
    ASSERT_TRUE(outcome.sent) << outcome.error;
    EXPECT_EQ(server.messages().size(), 1u);
}

TEST_F(MailSmtpSenderTest, AnAbortedSendNeverAnswers) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Silent, USER, PASSWORD, {}});
    // Declared outside the block, so that it outlives the sender whose callback refers to it.
    bool answered = false;
    {
        // Thirty seconds, far beyond the length of this test, so a time-out cannot be mistaken for
        // the effect of abort().
        MailSmtpSender sender({30, SmtpTestServer::certificateFile()});
        sender.send(account(server, SmtpTestServer::Tls::Implicit), PASSWORD, message(),
                    [&](const MailSmtpSender::Outcome&) { answered = true; });
        // The condition is never true: this just runs the event loop for 200 ms, so that the send
        // is under way when it is aborted.
        waitFor([] { return false; }, 200);
        sender.abort();
        EXPECT_FALSE(sender.isBusy());
    }
    // Another 200 ms after the sender is gone, in which a callback still queued would show itself.
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(answered);
}

}  // namespace
