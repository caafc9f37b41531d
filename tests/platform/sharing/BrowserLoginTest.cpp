/*
 * Runs BrowserLogin against a local HTTP server that plays both the service's login dialog and its
 * token endpoint. A test picks their behaviour through dialog_ and tokenAnswer_ before it starts a
 * login, since the requests are answered while run() waits. Afterwards it compares three views of
 * the same login: the outcome given to the callback, the requests the server recorded, and the
 * pages the browser was shown. The PKCE helpers and the reading of a token answer are tested
 * directly, with no server.
 */
#include "sharing/BrowserLogin.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "support/LoginFixture.h"

using namespace testing_support;
using device::BrowserLogin;

namespace {

// Adds the login under test to the fixture's server and browser. The callback given to start() has
// to come from the event loop, so run() first checks that it has not come yet and then waits for
// it.
class BrowserLoginTest : public LoginFixture {
  protected:
    // Runs one login to its end.
    BrowserLogin::Outcome run(const BrowserLogin::Settings& settings) {
        bool done = false;
        BrowserLogin::Outcome outcome;
        login_.start(settings, [&](BrowserLogin::Outcome o) {
            outcome = std::move(o);
            done = true;
        });
        EXPECT_FALSE(done) << "the outcome comes on a later turn";
        EXPECT_TRUE(waitFor([&] { return done; })) << "the login never ended";
        return outcome;
    }

    // As a member of the derived class it is destroyed before the base fixture's server_, so the
    // login never outlives the server it talks to.
    BrowserLogin login_;
};

// RFC 7636, appendix B.
TEST(BrowserLoginPkce, TheChallengeIsTheBase64urlSha256OfTheVerifier) {
    // The published pair fixes both the hash and the spelling: base64url writes - and _ where
    // base64 has + and /, and the = padding is left off.
    EXPECT_EQ(BrowserLogin::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const std::string verifier = BrowserLogin::makeVerifier();
    // 43 characters is the shortest verifier the RFC allows. The RFC also permits a dot and a
    // tilde, but the alphabet checked here is the narrower one of base64url.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789-_"),
              std::string::npos);
    // Two calls must differ, because a repeated verifier would no longer tie a code to one login.
    EXPECT_NE(verifier, BrowserLogin::makeVerifier());
}

}  // namespace

TEST_F(BrowserLoginTest, AWholeLoginSendsStatePkceAndTheCodeAndGivesTheTokens) {
    // The extra settings go different ways: scopes are joined with the separator into
    // "user_photos,email", authorizationParams end up in the dialog's query and tokenParams in the
    // form posted for the token.
    BrowserLogin::Settings settings = loginSettings();
    settings.scopes = {"user_photos", "email"};
    settings.scopeSeparator = ",";
    settings.authorizationParams = {{"display", "popup"}};
    settings.tokenParams = {{"extra", "yes"}};
    const BrowserLogin::Outcome outcome = run(settings);

    ASSERT_EQ(outcome.result, BrowserLogin::Result::LoggedIn) << outcome.reason;
    EXPECT_EQ(outcome.tokens.accessToken, TOKEN);
    EXPECT_EQ(outcome.tokens.expiresIn, 5183944);
    EXPECT_FALSE(login_.running());

    const auto dialogs = server_.requestsTo("/dialog/oauth");
    // ASSERT rather than EXPECT, since the next line takes element 0.
    ASSERT_EQ(dialogs.size(), 1u);
    // Refers into the local copy of the requests, so it stays valid while the token request is
    // examined below. A missing parameter makes at() throw, which fails the test too.
    const auto& ask = dialogs[0].query;
    EXPECT_EQ(ask.at("response_type"), "code");
    EXPECT_EQ(ask.at("client_id"), "1234567890");
    EXPECT_EQ(ask.at("scope"), "user_photos,email");
    EXPECT_EQ(ask.at("display"), "popup");
    EXPECT_EQ(ask.at("code_challenge_method"), "S256");
    EXPECT_GE(ask.at("state").size(), 32u);
    const QUrl redirect(QString::fromStdString(ask.at("redirect_uri")));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    // QUrl gives -1 when an address names no port, so this also proves that one was written out.
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(redirect.path(), "/callback");

    const auto tokens = server_.requestsTo("/oauth/access_token");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].method, "POST");
    const auto form = formOf(tokens[0].body);
    EXPECT_EQ(form.at("grant_type"), "authorization_code");
    EXPECT_EQ(form.at("code"), CODE);
    // OAuth requires the token request to repeat the redirect address of the dialog exactly, port
    // included.
    EXPECT_EQ(form.at("redirect_uri"), ask.at("redirect_uri"));
    EXPECT_EQ(form.at("extra"), "yes");
    // The dialog saw only the challenge; the verifier first appears here, and hashing it must give
    // that same challenge.
    EXPECT_EQ(BrowserLogin::challengeOf(form.at("code_verifier")), ask.at("code_challenge"));

    // The listener took its one answer and closed.
    ASSERT_TRUE(waitFor([&] {
        // A new socket for each try, because the listener may close a little after the outcome;
        // the wait ends with the first connection that fails.
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", static_cast<quint16>(redirect.port()));
        return !probe.waitForConnected(200);
    }));
}

TEST_F(BrowserLoginTest, TheAnswerComesToTheLoopbackPortTheSettingsName) {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe has to close before the login can listen
    // there itself.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    BrowserLogin::Settings settings = loginSettings();
    settings.loopbackPort = port;
    const BrowserLogin::Outcome outcome = run(settings);
    EXPECT_EQ(outcome.result, BrowserLogin::Result::LoggedIn) << outcome.reason;
    const auto dialogs = server_.requestsTo("/dialog/oauth");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(QUrl(QString::fromStdString(dialogs[0].query.at("redirect_uri"))).port(), port);
}

// One way for a login to fail. The name becomes part of the test's name, so it must be unique and
// without spaces. Where the dialog gives no code, the token answer is still a good one, so a login
// that went on regardless would succeed and be noticed.
struct FailedLogin {
    const char* name;
    LoginFixture::Dialog dialog;
    LoginFixture::TokenAnswer token;
    BrowserLogin::Result result;
    // A part of the reason.
    const char* reason;
};

// The fixture already derives from googletest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrowserLoginOutcomeTest : public BrowserLoginTest,
                                public ::testing::WithParamInterface<FailedLogin> {};

TEST_P(BrowserLoginOutcomeTest, EndsWithTheOutcomeAndAReasonWithoutSecrets) {
    dialog_ = GetParam().dialog;
    tokenAnswer_ = GetParam().token;
    BrowserLogin::Settings settings = loginSettings();
    const BrowserLogin::Outcome outcome = run(settings);
    EXPECT_EQ(outcome.result, GetParam().result);
    EXPECT_NE(outcome.reason.find(GetParam().reason), std::string::npos) << outcome.reason;
    // A reason may be shown or logged, so the authorization code must not appear in it.
    EXPECT_EQ(outcome.reason.find(CODE), std::string::npos) << outcome.reason;
    EXPECT_TRUE(outcome.tokens.accessToken.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BrowserLoginOutcomeTest,
    ::testing::Values(
        FailedLogin{"UserDenies", LoginFixture::Dialog::Deny, LoginFixture::TokenAnswer::Token,
                    BrowserLogin::Result::Cancelled, "declined"},
        FailedLogin{"BrowserClosed", LoginFixture::Dialog::Closed, LoginFixture::TokenAnswer::Token,
                    BrowserLogin::Result::Cancelled, "no answer"},
        // Another's answer changes nothing: the login waits on to its time-out.
        FailedLogin{"WrongState", LoginFixture::Dialog::WrongState,
                    LoginFixture::TokenAnswer::Token, BrowserLogin::Result::Cancelled, "no answer"},
        FailedLogin{"ServiceError", LoginFixture::Dialog::ServiceError,
                    LoginFixture::TokenAnswer::Token, BrowserLogin::Result::Failed,
                    "server_error: Try again later"},
        FailedLogin{"Token500", LoginFixture::Dialog::Grant, LoginFixture::TokenAnswer::Status500,
                    BrowserLogin::Result::Failed, "HTTP 500"},
        FailedLogin{"TokenBadJson", LoginFixture::Dialog::Grant, LoginFixture::TokenAnswer::BadJson,
                    BrowserLogin::Result::Failed, "not a JSON object"},
        FailedLogin{"CodeRefused", LoginFixture::Dialog::Grant, LoginFixture::TokenAnswer::Refused,
                    BrowserLogin::Result::Failed, "This authorization code has been used."},
        FailedLogin{"TokenEndpointSilent", LoginFixture::Dialog::Grant,
                    LoginFixture::TokenAnswer::Silent, BrowserLogin::Result::Failed,
                    "did not answer in time"}),
    [](const ::testing::TestParamInfo<FailedLogin>& info) { return info.param.name; });

// What the browser shows once it has handed the answer over: one page, which
// says whether the sign-in went through.
TEST_F(BrowserLoginTest, TheBrowsersPageSaysWhetherTheSignInWentThrough) {
    const struct {
        Dialog dialog;
        const char* says;
    } cases[] = {
        {Dialog::Grant, "Signed in to Twitter"},
        {Dialog::Deny, "Not signed in"},
        {Dialog::WrongState, "Not signed in"},
        {Dialog::ServiceError, "Not signed in"},
    };
    for (const auto& c : cases) {
        dialog_ = c.dialog;
        // The cases share one fixture. Without this, back() could give the page of the case before
        // and the wait below would end at once.
        pages_.clear();
        BrowserLogin::Settings settings = loginSettings();
        settings.serviceName = "Twitter";
        run(settings);
        // The outcome and the page travel separately, so the page may still be on its way when
        // run() returns.
        ASSERT_TRUE(waitFor([&] { return !pages_.empty(); })) << c.says;
        const std::string& page = pages_.back();
        EXPECT_NE(page.find(c.says), std::string::npos) << page;
        const bool signedIn = c.dialog == Dialog::Grant;
        // A success must send the user back to the app and must not mention trying again. For the
        // other dialogs the two together must not hold, so a page that offers another try passes
        // even if it names the app.
        EXPECT_EQ(page.find("go back to the app") != std::string::npos &&
                      page.find("try again") == std::string::npos,
                  signedIn)
            << page;
        // One well-formed document: one html element with one body.
        for (const char* tag : {"<html", "</html>", "<body", "</body>"}) {
            std::size_t count = 0;
            // Moving on by one character after each hit finds later copies as well. "<html" does
            // not match inside "</html>", because the slash comes between, so opening and closing
            // tags are counted apart.
            for (std::size_t at = page.find(tag); at != std::string::npos;
                 at = page.find(tag, at + 1)) {
                ++count;
            }
            EXPECT_EQ(count, 1u) << tag << " in " << page;
        }
        EXPECT_EQ(page.rfind("<html", 0), 0u) << page;
    }
}

// The browser's page on a code says what the token request gave.
TEST_F(BrowserLoginTest, TheBrowsersPageOnACodeSaysWhatTheTokenRequestGave) {
    const struct {
        TokenAnswer token;
        BrowserLogin::Result result;
        const char* says;
    } cases[] = {
        {TokenAnswer::Token, BrowserLogin::Result::LoggedIn, "Signed in to Twitter"},
        {TokenAnswer::Status500, BrowserLogin::Result::Failed, "Not signed in"},
        {TokenAnswer::BadJson, BrowserLogin::Result::Failed, "Not signed in"},
        {TokenAnswer::Refused, BrowserLogin::Result::Failed, "Not signed in"},
        {TokenAnswer::Silent, BrowserLogin::Result::Failed, "Not signed in"},
    };
    for (const auto& c : cases) {
        // dialog_ keeps its default, which grants a code, so each case gets as far as the token
        // request.
        tokenAnswer_ = c.token;
        pages_.clear();
        BrowserLogin::Settings settings = loginSettings();
        settings.serviceName = "Twitter";
        EXPECT_EQ(run(settings).result, c.result) << c.says;
        ASSERT_TRUE(waitFor([&] { return !pages_.empty(); })) << c.says;
        EXPECT_NE(pages_.back().find(c.says), std::string::npos) << pages_.back();
    }
}

TEST_F(BrowserLoginTest, TheBrowsersPageWaitsForTheTokenAnswer) {
    // The token endpoint answers after 600 ms; at 400 ms the browser must
    // still be waiting.
    bool pageBeforeTheToken = true;
    // Both timers start when the token request arrives, so the look at 400 ms comes 200 ms before
    // the answer. The flag starts as true: if the look never happened, the test would fail instead
    // of passing unseen.
    server_.route("/oauth/access_token", [&](const LocalHttpServer::Request&) {
        QTimer::singleShot(400, [&] { pageBeforeTheToken = !pages_.empty(); });
        LocalHttpServer::Response token;
        token.body = std::string(R"({"access_token":")") + TOKEN + R"("})";
        return token.delayed(600);
    });
    BrowserLogin::Settings settings = loginSettings();
    // Must stay well above the 600 ms delay, or the login would give up before the token came.
    settings.requestTimeoutMs = 3000;
    settings.serviceName = "Twitter";
    EXPECT_EQ(run(settings).result, BrowserLogin::Result::LoggedIn);
    ASSERT_TRUE(waitFor([&] { return !pages_.empty(); }));
    EXPECT_FALSE(pageBeforeTheToken);
    EXPECT_NE(pages_.back().find("Signed in to Twitter"), std::string::npos) << pages_.back();
}

TEST_F(BrowserLoginTest, ALoginDroppedDuringTheTokenRequestTellsTheBrowserItDidNotGoThrough) {
    tokenAnswer_ = TokenAnswer::Silent;
    BrowserLogin::Settings settings = loginSettings();
    // Far longer than the 3000 ms allowed for the page below, so the page can come only from
    // cancel() and not from the request's own time-out.
    settings.requestTimeoutMs = 10000;
    settings.serviceName = "Twitter";
    login_.start(settings, [](BrowserLogin::Outcome) {});
    // Cancelling earlier would test another case: here the code has been handed over and the
    // browser is still waiting for its page.
    ASSERT_TRUE(waitFor([&] { return !server_.requestsTo("/oauth/access_token").empty(); }));
    login_.cancel();
    ASSERT_TRUE(waitFor([&] { return !pages_.empty(); }, 3000));
    EXPECT_NE(pages_.back().find("Not signed in"), std::string::npos) << pages_.back();
}

TEST_F(BrowserLoginTest, WrongStateSendsNoCodeToTheTokenEndpoint) {
    dialog_ = Dialog::WrongState;
    run(loginSettings());
    // One more turn of the event loop, so that a token request still queued would reach the server
    // and be seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server_.requestsTo("/oauth/access_token").empty());
}

TEST_F(BrowserLoginTest, AForgedAnswerGetsAnErrorPageAndTheRealOneStillLogsIn) {
    dialog_ = Dialog::ForgedFirst;
    const BrowserLogin::Outcome outcome = run(loginSettings());
    ASSERT_EQ(outcome.result, BrowserLogin::Result::LoggedIn) << outcome.reason;
    EXPECT_EQ(outcome.tokens.accessToken, TOKEN);
    EXPECT_EQ(forgedStatus_, 400);
    EXPECT_NE(forgedPage_.find("not the answer the app is waiting for"), std::string::npos)
        << forgedPage_;
    // One request with the real code shows that the forged answer neither used up the login nor
    // sent a code of its own.
    const auto tokens = server_.requestsTo("/oauth/access_token");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(formOf(tokens[0].body).at("code"), CODE);
}

TEST_F(BrowserLoginTest, TheCodeFollowsNoRedirectToAnotherHost) {
    // Would hand out a well-formed token, so a followed redirect would show up as a successful
    // login as well as in this server's list of requests.
    LocalHttpServer elsewhere("127.0.0.2");
    elsewhere.route("/oauth/access_token", [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response stolen;
        stolen.body = R"({"access_token":"from-elsewhere"})";
        return stolen;
    });
    server_.route("/oauth/access_token", [&](const LocalHttpServer::Request&) {
        // Status 307 tells a client to repeat the same method and body, so following it would post
        // the code and the verifier to the other host.
        return LocalHttpServer::Response::redirect(elsewhere.base() + "/oauth/access_token", 307);
    });
    const BrowserLogin::Outcome outcome = run(loginSettings());
    EXPECT_EQ(outcome.result, BrowserLogin::Result::Failed);
    EXPECT_NE(outcome.reason.find("refused"), std::string::npos) << outcome.reason;
    EXPECT_TRUE(elsewhere.requests().empty()) << "the code and the verifier went elsewhere";
}

TEST_F(BrowserLoginTest, AnAddressOutsideTheRuleFailsWithoutOpeningTheBrowser) {
    BrowserLogin::Settings settings = loginSettings();
    // Plain http by a name: only a literal loopback address may go unencrypted.
    const std::string byName =
        "http://localhost:" + server_.base().substr(server_.base().rfind(':') + 1);
    // byName keeps the test server's port: rfind finds the last colon, the one before the port,
    // not the one after the scheme. The server could therefore be reached, and only the address
    // rule stops the login.
    settings.authorizationUrl = byName + "/dialog/oauth";
    settings.tokenUrl = byName + "/oauth/access_token";
    const BrowserLogin::Outcome outcome = run(settings);
    EXPECT_EQ(outcome.result, BrowserLogin::Result::Failed);
    EXPECT_NE(outcome.reason.find("https"), std::string::npos) << outcome.reason;
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(BrowserLoginTest, ADroppedLoginGivesNoOutcome) {
    dialog_ = Dialog::Closed;
    bool answered = false;
    login_.start(loginSettings(), [&](BrowserLogin::Outcome) { answered = true; });
    // Waits until the browser has been opened, so that cancel() meets a login in progress. The
    // second cancel() must do no harm.
    ASSERT_TRUE(waitFor([&] { return !opened_.empty(); }));
    login_.cancel();
    login_.cancel();
    EXPECT_FALSE(login_.running());
    // The result is ignored because here running out of time is the good case; the wait gives a
    // late callback the chance to show itself.
    waitFor([&] { return answered; }, 2500);
    EXPECT_FALSE(answered);
}

TEST(TokenAnswer, ALifeOfAnySizeIsHeldWithinWhatTheLoginTakes) {
    // The text is pasted into the JSON as it stands, so "3600" in quotes is a string and not a
    // number. 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, so the
    // value must be capped before it is converted. Negative, quoted and null values give 0.
    const struct {
        const char* expiresIn;
        std::int64_t seconds;
    } cases[] = {
        {"3600", 3600},
        {"1e300", BrowserLogin::MAX_EXPIRES_IN},
        {"9223372036854775808", BrowserLogin::MAX_EXPIRES_IN},
        {"-5", 0},
        {"\"3600\"", 0},
        {"null", 0},
    };
    for (const auto& c : cases) {
        runtime::FetchResult answer;
        answer.ok = true;
        answer.status = 200;
        answer.bytes = std::string(R"({"access_token":"t","expires_in":)") + c.expiresIn + "}";
        const BrowserLogin::TokenAnswer read = BrowserLogin::readTokenAnswer(answer);
        // An odd lifetime does not spoil the answer: the token is still accepted.
        ASSERT_TRUE(read.ok) << c.expiresIn << ": " << read.reason;
        EXPECT_EQ(read.tokens.expiresIn, c.seconds) << c.expiresIn;
    }
}
