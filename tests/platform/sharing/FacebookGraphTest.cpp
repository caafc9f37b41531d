/*
 * Runs FacebookGraph against a local HTTP server that plays the login dialog, the token address
 * and the Graph API, and checks the events it sends, the requests it makes and where the access
 * token ends up. The fixture builds the backend on first use and records its events in arrival
 * order, and next() hands them out one at a time. The server's answers are fixture fields read at
 * request time, so a test sets them before the call that triggers the request. Most request tests
 * log in first through logIn(), which uses up the login event. The last tests go through
 * DesktopSocialSharing instead of the bare backend.
 */
#include "sharing/FacebookGraph.h"

#include <QImage>
#include <QRandomGenerator>
#include <filesystem>

#include "BuildSettings.h"
#include "runtime/Console.h"
#include "sharing/DesktopSocialSharing.h"
#include "support/FakeSecretStore.h"
#include "support/ImageCheck.h"
#include "support/LoginFixture.h"
#include "support/TempDataFolder.h"
#include "support/TestPaths.h"

using namespace testing_support;
using device::FacebookGraph;
using device::SocialSharing;

namespace {

constexpr const char* APP_ID = "1234567890";
// Repeats APP_ID in the middle, so the two have to change together; the tests use it to plant a
// token and to see whether it is still stored.
constexpr const char* TOKEN_KEY = "facebook/1234567890/token";

// qInstallMessageHandler takes a plain function that can hold no state, so the running fixture
// lends its list through this pointer. It is null while no fixture is alive.
std::vector<std::string>* qtMessages = nullptr;

void keepQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (qtMessages) qtMessages->push_back(message.toStdString());
}

// One photo of the Graph API as the current version gives it.
std::string photo(const std::string& id, const std::string& name) {
    // The texts are pasted in unescaped, so they must hold no quotes or backslashes. photo("101",
    // "Beach") gets a picture ending in 101_s.jpg and a source ending in 101_n.jpg, which the
    // tests tell apart.
    return R"({"id":")" + id + R"(","name":")" + name + R"(","picture":"https://cdn.example/)" +
           id + R"(_s.jpg","source":"https://cdn.example/)" + id + R"(_n.jpg"})";
}

// A copy of one event that outlives it. The data is read both as text and as a response, whatever
// the type; tests use error after a failure and response after FB_REQUEST_RESPONSE.
struct Heard {
    std::string type;
    std::string error;
    SocialSharing::GraphResponse response;
};

class FacebookGraphTest : public LoginFixture {
  protected:
    // Redirects the console and Qt's messages into lists before a backend exists, so whatever it
    // logs from its construction on can be searched for the token.
    FacebookGraphTest() {
        previousSink_ = runtime::Console::setSink(
            [this](const std::string& line) { console_.push_back(line); });
        qtMessages = &qtLines_;
        previousHandler_ = qInstallMessageHandler(keepQtMessage);
        // The handler copies meAnswer_ at each request rather than now, so a test can still change
        // the answer after the login.
        server_.route("/v22.0/me", [this](const LocalHttpServer::Request&) { return meAnswer_; });
        server_.route("/v22.0/me/photos",
                      [this](const LocalHttpServer::Request&) { return photosAnswer_; });
        meAnswer_.body = R"({"id":"42"})";
        photosAnswer_.body = R"({"data":[)" + photo("101", "Beach") + "," + photo("102", "Party") +
                             R"(],"paging":{}})";
    }
    // The backend goes first, while the lists and the server it may still touch are alive. The Qt
    // handler is put back before its pointer is cleared, and the sink, which captures this
    // fixture, must be gone before console_ is destroyed.
    ~FacebookGraphTest() override {
        backend_.reset();
        qInstallMessageHandler(previousHandler_);
        qtMessages = nullptr;
        runtime::Console::setSink(previousSink_);
    }

    // All addresses point at the local server. The time limits are short so that the silent cases
    // end quickly, and the size limit is 1 << 20 = 1048576 bytes, which the "Huge" photo answer
    // exceeds on purpose.
    device::FacebookSettings settings() const {
        device::FacebookSettings settings;
        settings.appId = APP_ID;
        settings.authorizationUrl = server_.base() + "/dialog/oauth";
        settings.tokenUrl = server_.base() + "/oauth/access_token";
        settings.graphUrl = server_.base() + "/v22.0";
        settings.loginTimeoutMs = 2000;
        settings.requestTimeoutMs = 500;
        settings.maxAnswerBytes = 1 << 20;
        return settings;
    }

    // Built on first use so that a test can plant a token or change an answer beforehand. The
    // listeners are added right after construction, before init() or login() can cause an event.
    FacebookGraph& backend() {
        if (!backend_) {
            backend_ = std::make_unique<FacebookGraph>(settings());
            for (const char* type : SocialSharing::FACEBOOK_EVENTS) {
                backend_->addEventListener(type, this, [this](runtime::Event& e) {
                    heard_.push_back({e.type, e.dataAs<std::string>(),
                                      e.dataAs<SocialSharing::GraphResponse>()});
                });
            }
        }
        return *backend_;
    }

    // Waits for the next event and returns it.
    Heard next() {
        // taken_ counts the events already handed out, so one that arrived earlier is returned at
        // once. After logIn() it is 1, and the wait lasts until heard_ holds a second event.
        const std::size_t seen = taken_;
        EXPECT_TRUE(waitFor([&] { return heard_.size() > seen; })) << "no event came";
        // After a timeout the test goes on with an empty Heard, whose type matches no event,
        // instead of reading past the end. taken_ stays put, so a late event is still the next
        // one.
        if (heard_.size() <= seen) return {};
        return heard_[taken_++];
    }

    // Takes the login event, so the following next() belongs to the test's own request. A failed
    // ASSERT leaves just this helper: the failure is recorded, but the calling test runs on.
    void logIn() {
        backend().init(APP_ID, "");
        backend().login("user_photos,friends_photos");
        const Heard heard = next();
        ASSERT_EQ(heard.type, SocialSharing::FB_LOGGED_IN) << heard.error;
        ASSERT_TRUE(backend().isLoggedIn());
    }

    // Has to come before init(), which is when the backend reads the store. An expires_at of 0
    // does not count as expired: the stored-token test logs in with it.
    void storeToken(const std::string& token) {
        secrets_.state().secrets[TOKEN_KEY] =
            R"({"access_token":")" + token + R"(","expires_at":0})";
    }

    bool dataFolderHolds(const std::string& text) const {
        return testing_support::folderHolds(dataFolder_.path(), text);
    }

    // Searches what has been gathered up to now, so it belongs at the end of a test. In requests
    // it looks at the target and not at the headers, because the authorization header is where the
    // token is meant to travel.
    void expectTokenNowhereButTheStore() {
        for (const auto& line : console_) EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        for (const auto& line : qtLines_) EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        for (const auto& heard : heard_) EXPECT_EQ(heard.error.find(TOKEN), std::string::npos);
        EXPECT_FALSE(dataFolderHolds(TOKEN));
        for (const auto& request : server_.requests()) {
            EXPECT_EQ(request.target.find(TOKEN), std::string::npos) << request.target;
        }
    }

    // Matches any part of a line, so tests depend on the word they look for and not on the whole
    // wording.
    bool consoleSays(const std::string& text) const {
        for (const auto& line : console_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    TempDataFolder dataFolder_;
    FakeSecretStoreScope secrets_;
    LocalHttpServer::Response meAnswer_;
    LocalHttpServer::Response photosAnswer_;
    std::unique_ptr<FacebookGraph> backend_;
    std::vector<Heard> heard_;
    // Index of the first event next() has not handed out; it never exceeds heard_.size(), because
    // next() raises it only when such an event exists.
    std::size_t taken_ = 0;
    std::vector<std::string> console_;
    std::vector<std::string> qtLines_;
    runtime::Console::Sink previousSink_;
    QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace

TEST_F(FacebookGraphTest, ALoginThenThePhotoListWithTheTokenKeptOnlyInTheSecretStore) {
    logIn();
    // The retired permission is left out of the login and said so.
    const auto dialogs = server_.requestsTo("/dialog/oauth");
    ASSERT_EQ(dialogs.size(), 1u);
    // logIn() asks for user_photos and friends_photos; just the first may reach the dialog.
    EXPECT_EQ(dialogs[0].query.at("scope"), "user_photos");
    EXPECT_TRUE(consoleSays("friends_photos"));
    ASSERT_TRUE(secrets_.state().secrets.count(TOKEN_KEY));
    EXPECT_NE(secrets_.state().secrets[TOKEN_KEY].find(TOKEN), std::string::npos);

    backend().graphRequest("me/photos", "GET", {});
    const Heard heard = next();
    ASSERT_EQ(heard.type, SocialSharing::FB_REQUEST_RESPONSE) << heard.error;
    // A reference into heard, which therefore has to stay alive while the photos are checked.
    const auto& photos = heard.response.result["data"];
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0]["id"].toString(), "101");
    EXPECT_EQ(photos[0]["source"].toString(), "https://cdn.example/101_n.jpg");
    EXPECT_EQ(photos[0]["picture"].toString(), "https://cdn.example/101_s.jpg");
    EXPECT_EQ(photos[1]["name"].toString(), "Party");
    EXPECT_EQ(heard.response.raw, photosAnswer_.body);

    const auto asked = server_.requestsTo("/v22.0/me/photos");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    // The request was made without parameters, so this list of fields must have been added by the
    // backend itself for the photo path.
    EXPECT_EQ(asked[0].query.at("fields"), FacebookGraph::PHOTO_FIELDS);
    EXPECT_EQ(asked[0].headers.at("authorization"), std::string("Bearer ") + TOKEN);
    expectTokenNowhereButTheStore();
}

// Covers a login() that arrives while init()'s check of the stored token is still under way. That
// one check must settle it: a single request to /me, no browser and a normal login event.
TEST_F(FacebookGraphTest, AStoredTokenTheServiceAcceptsIsALoginWithoutTheBrowser) {
    storeToken(TOKEN);
    backend().init(APP_ID, "");
    // Asked at once after init, before the check has answered.
    backend().login("user_photos");
    EXPECT_EQ(next().type, SocialSharing::FB_LOGGED_IN);
    EXPECT_TRUE(backend().isLoggedIn());
    EXPECT_TRUE(opened_.empty());
    const auto checks = server_.requestsTo("/v22.0/me");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].headers.at("authorization"), std::string("Bearer ") + TOKEN);
}

TEST_F(FacebookGraphTest, AStoredTokenWithAnEndNoClockReachesIsNoTokenOfOurs) {
    // Each value fails in its own way as a time in whole seconds: beyond any 64-bit integer,
    // negative, fractional, and text instead of a number.
    for (const char* end : {"1e300", "-1", "1.5", "\"soon\""}) {
        secrets_.state().secrets[TOKEN_KEY] =
            std::string(R"({"access_token":")") + TOKEN + R"(","expires_at":)" + end + "}";
        // Each round needs a backend of its own, since the store is read at init(). No listeners
        // are attached; the erased entry is the sign that the token was dropped.
        FacebookGraph graph(settings());
        graph.init(APP_ID, "");
        EXPECT_TRUE(waitFor([&] { return !secrets_.state().secrets.count(TOKEN_KEY); })) << end;
        EXPECT_FALSE(graph.isLoggedIn()) << end;
    }
    // Covers all four rounds at once: such an entry is thrown away without asking the service
    // about it.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(FacebookGraphTest, AStoredTokenTheServiceRejectsIsForgottenAndTheBrowserOpens) {
    storeToken("EAAold-token");
    meAnswer_.status = 400;
    meAnswer_.body =
        R"({"error":{"message":"Error validating access token: Session has expired","type":"OAuthException","code":190}})";
    backend().init(APP_ID, "");
    // First the check has to reach the server, then the entry has to vanish. Calling login()
    // before both would test the overlap with a running check instead of a login with no token
    // left.
    ASSERT_TRUE(waitFor([&] { return !server_.requestsTo("/v22.0/me").empty(); }));
    ASSERT_TRUE(waitFor([&] { return !secrets_.state().secrets.count(TOKEN_KEY); }));
    EXPECT_FALSE(backend().isLoggedIn());
    backend().login("user_photos");
    EXPECT_EQ(next().type, SocialSharing::FB_LOGGED_IN);
    // Exactly one browser opening shows that the rejected token led to a fresh login through the
    // dialog, and that it happened once.
    EXPECT_EQ(opened_.size(), 1u);
}

// One way a login can end without success: how the dialog and the token address behave, and the
// event expected from it. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct LoginEnd {
    const char* name;
    LoginFixture::Dialog dialog;
    LoginFixture::TokenAnswer token;
    const char* event;
};

class FacebookLoginEndTest : public FacebookGraphTest,
                             public ::testing::WithParamInterface<LoginEnd> {};

TEST_P(FacebookLoginEndTest, EachWayALoginEndsIsOneEvent) {
    dialog_ = GetParam().dialog;
    tokenAnswer_ = GetParam().token;
    backend().init(APP_ID, "");
    backend().login("user_photos");
    const Heard heard = next();
    EXPECT_EQ(heard.type, GetParam().event);
    // Compares two truths: a failure must carry an error text, and a cancelled login must carry
    // none.
    EXPECT_EQ(heard.type == SocialSharing::FB_LOGIN_FAILED, !heard.error.empty()) << heard.error;
    EXPECT_FALSE(backend().isLoggedIn());
    EXPECT_TRUE(secrets_.state().secrets.empty());
    // The condition never holds, so this just runs the event loop for 100 ms and gives a second,
    // unwanted event time to arrive before the count.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(heard_.size(), 1u) << "one outcome only";
}

// The first three cases stop at the dialog and keep a good token answer, so the dialog alone
// decides them. The last three grant the dialog and spoil the token answer, and so must end as
// failures, not as cancellations.
INSTANTIATE_TEST_SUITE_P(
    Ends, FacebookLoginEndTest,
    ::testing::Values(LoginEnd{"Denied", LoginFixture::Dialog::Deny,
                               LoginFixture::TokenAnswer::Token, SocialSharing::FB_LOGIN_CANCELLED},
                      LoginEnd{"BrowserClosed", LoginFixture::Dialog::Closed,
                               LoginFixture::TokenAnswer::Token, SocialSharing::FB_LOGIN_CANCELLED},
                      LoginEnd{"WrongState", LoginFixture::Dialog::WrongState,
                               LoginFixture::TokenAnswer::Token, SocialSharing::FB_LOGIN_CANCELLED},
                      LoginEnd{"Token500", LoginFixture::Dialog::Grant,
                               LoginFixture::TokenAnswer::Status500,
                               SocialSharing::FB_LOGIN_FAILED},
                      LoginEnd{"TokenBadJson", LoginFixture::Dialog::Grant,
                               LoginFixture::TokenAnswer::BadJson, SocialSharing::FB_LOGIN_FAILED},
                      LoginEnd{"TokenSilent", LoginFixture::Dialog::Grant,
                               LoginFixture::TokenAnswer::Silent, SocialSharing::FB_LOGIN_FAILED}),
    [](const ::testing::TestParamInfo<LoginEnd>& info) { return info.param.name; });

struct PhotoAnswer {
    const char* name;
    int status;
    std::string body;
    // The server takes the request and sends nothing back, so the backend's own time limit has to
    // end it.
    bool silent;
    // FB_REQUEST_RESPONSE, or FB_REQUEST_FAILED with this part of its error.
    const char* failure;
};

class FacebookPhotosTest : public FacebookGraphTest,
                           public ::testing::WithParamInterface<PhotoAnswer> {};

TEST_P(FacebookPhotosTest, ThePhotoListIsTheResponseOrAFailureInTime) {
    logIn();
    // Changed after logIn(); the route copies photosAnswer_ when the request comes, so the new
    // status, body and silence apply to it.
    photosAnswer_.status = GetParam().status;
    photosAnswer_.body = GetParam().body;
    photosAnswer_.silent = GetParam().silent;
    backend().graphRequest("me/photos", "GET", {});
    const Heard heard = next();
    if (!GetParam().failure) {
        EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_RESPONSE) << heard.error;
        return;
    }
    EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_FAILED);
    EXPECT_NE(heard.error.find(GetParam().failure), std::string::npos) << heard.error;
    expectTokenNowhereButTheStore();
}

// "Huge" pads valid JSON with 3 << 20 = 3145728 spaces against a limit of 1048576 bytes, so its
// size and not its syntax must be what fails. "ErrorWithoutMessage" has an empty body, which
// leaves the HTTP status as the one thing the error can name.
INSTANTIATE_TEST_SUITE_P(
    Answers, FacebookPhotosTest,
    ::testing::Values(
        PhotoAnswer{"Empty", 200, R"({"data":[]})", false, nullptr},
        PhotoAnswer{"Huge", 200, R"({"data":[)" + std::string(3 << 20, ' ') + "]}", false,
                    "too large"},
        PhotoAnswer{"NeverAnswered", 200, "", true, "in time"},
        PhotoAnswer{"NotJson", 200, "<html>maintenance</html>", false, "not JSON"},
        PhotoAnswer{
            "FriendsPhotosRefused", 400,
            R"({"error":{"message":"(#100) Tried accessing nonexisting field friends","type":"OAuthException","code":100}})",
            false, "(#100) Tried accessing nonexisting field"},
        PhotoAnswer{"ErrorWithoutMessage", 503, "", false, "HTTP 503"}),
    [](const ::testing::TestParamInfo<PhotoAnswer>& info) { return info.param.name; });

TEST_F(FacebookGraphTest, TheTokenFollowsNoRedirectToAnotherHost) {
    LocalHttpServer elsewhere("127.0.0.2");
    elsewhere.route("/v22.0/me/photos", [](const LocalHttpServer::Request&) {
        // A well-formed photo list: were the redirect followed, the request would end as a
        // success, and the event type alone would show it.
        LocalHttpServer::Response lie;
        lie.body = R"({"data":[{"id":"666","source":"https://evil.example/x.jpg"}]})";
        return lie;
    });
    logIn();
    server_.route("/v22.0/me/photos", [&](const LocalHttpServer::Request& request) {
        // Keeps the target, so a followed redirect would land on the route set up on the other
        // server and be counted there.
        return LocalHttpServer::Response::redirect(elsewhere.base() + request.target);
    });
    backend().graphRequest("me/photos", "GET", {});
    const Heard heard = next();
    EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_FAILED);
    EXPECT_NE(heard.error.find("refused"), std::string::npos) << heard.error;
    EXPECT_TRUE(elsewhere.requests().empty()) << "the token went to another host";
    // A refused redirect says nothing about the token, so the login stays, unlike after an answer
    // with error code 190.
    EXPECT_TRUE(backend().isLoggedIn());
    expectTokenNowhereButTheStore();
}

TEST_F(FacebookGraphTest, AStoredTokenGoesToNoAddressOutsideTheRule) {
    storeToken(TOKEN);
    device::FacebookSettings byName = settings();
    // The same server and port, but named localhost instead of by number, so a request sent in
    // spite of the rule would still be seen here. rfind picks the last colon, not the one after
    // "http": a base ending in ":8080" gives "8080".
    byName.graphUrl =
        "http://localhost:" + server_.base().substr(server_.base().rfind(':') + 1) + "/v22.0";
    FacebookGraph graph(byName);
    graph.init(APP_ID, "");
    // Nothing is expected to happen, so there is no event to wait for; 300 ms of event loop give a
    // wrong request the chance to show up.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_FALSE(graph.isLoggedIn());
    // Unlike a malformed or rejected token, this one may be good, so it is left in the store.
    EXPECT_TRUE(secrets_.state().secrets.count(TOKEN_KEY)) << "kept for a build that can use it";
}

TEST_F(FacebookGraphTest, PhotoEntriesKeepWhatTheyHaveAndTakeAddressesFromTheirImages) {
    logIn();
    // Three kinds of entry: a source without images, images in mixed order, and a string that is
    // no object at all. In the second, 2048 is the largest width and becomes the source, 130 is
    // the smallest and becomes the picture, and 720 is neither.
    photosAnswer_.body =
        R"({"data":[{"id":"1","name":"no picture","source":"https://cdn.example/1.jpg"},)"
        R"({"id":"2","images":[{"width":720,"height":480,"source":"https://cdn.example/2_m.jpg"},)"
        R"({"width":2048,"height":1365,"source":"https://cdn.example/2_l.jpg"},)"
        R"({"width":130,"height":87,"source":"https://cdn.example/2_s.jpg"}]},)"
        R"("not a photo"]})";
    // Here the path starts with a slash, and it must reach the same route as "me/photos".
    backend().graphRequest("/me/photos", "GET", {});
    const Heard heard = next();
    ASSERT_EQ(heard.type, SocialSharing::FB_REQUEST_RESPONSE) << heard.error;
    const auto& photos = heard.response.result["data"];
    ASSERT_EQ(photos.size(), 3u);
    EXPECT_EQ(photos[0]["source"].toString(), "https://cdn.example/1.jpg");
    // Without images there is nothing to take a thumbnail from, and the gap stays null instead of
    // being filled with the source.
    EXPECT_TRUE(photos[0]["picture"].isNull());
    EXPECT_EQ(photos[1]["source"].toString(), "https://cdn.example/2_l.jpg");
    EXPECT_EQ(photos[1]["picture"].toString(), "https://cdn.example/2_s.jpg");
    EXPECT_TRUE(photos[1]["name"].isNull());
    EXPECT_EQ(photos[2].toString(), "not a photo");
}

// Sizes that are missing, zero, negative, not numbers or past any picture
// are not ranked: the thumbnail never passes for the full picture.
TEST_F(FacebookGraphTest, OnlySaneImageSizesAreRanked) {
    // source and picture hold just the letter in the expected file name: "l" stands for an address
    // ending in l.jpg.
    struct Case {
        const char* name;
        const char* images;
        const char* source;
        const char* picture;
    };
    // With no sizes at all, the order decides: the first image is the source and the last the
    // picture. In the other cases the entries with bad sizes drop out, so in "zero_and_negative" z
    // and n are passed over, and 960 against 130 settles it. "past_any_whole_number" uses 1e300,
    // which no integer type can hold.
    const Case cases[] = {
        {"missing_sizes_in_the_services_order",
         R"([{"source":"https://c.example/l.jpg"},{"source":"https://c.example/s.jpg"}])", "l",
         "s"},
        {"zero_and_negative",
         R"([{"width":0,"height":0,"source":"https://c.example/z.jpg"},)"
         R"({"width":-5000,"height":-5000,"source":"https://c.example/n.jpg"},)"
         R"({"width":960,"height":640,"source":"https://c.example/l.jpg"},)"
         R"({"width":130,"height":87,"source":"https://c.example/s.jpg"}])",
         "l", "s"},
        {"absurd",
         R"([{"width":1e12,"height":1e12,"source":"https://c.example/a.jpg"},)"
         R"({"width":130,"height":87,"source":"https://c.example/s.jpg"},)"
         R"({"width":2048,"height":1365,"source":"https://c.example/l.jpg"}])",
         "l", "s"},
        {"past_any_whole_number",
         R"([{"width":1e300,"height":1e300,"source":"https://c.example/a.jpg"},)"
         R"({"width":130,"height":87,"source":"https://c.example/s.jpg"},)"
         R"({"width":2048,"height":1365,"source":"https://c.example/l.jpg"}])",
         "l", "s"},
        {"sizes_as_text",
         R"([{"width":"9999","height":"9999","source":"https://c.example/t.jpg"},)"
         R"({"width":720,"height":480,"source":"https://c.example/l.jpg"},)"
         R"({"width":130,"height":87,"source":"https://c.example/s.jpg"}])",
         "l", "s"},
    };
    // One login serves all the cases. Each round sends one request and takes one event, which
    // keeps next() in step with the case being checked.
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        photosAnswer_.body = std::string(R"({"data":[{"id":"1","images":)") + c.images + "}]}";
        backend().graphRequest("/me/photos", "GET", {});
        const Heard heard = next();
        ASSERT_EQ(heard.type, SocialSharing::FB_REQUEST_RESPONSE) << heard.error;
        const auto& photo = heard.response.result["data"][0];
        EXPECT_EQ(photo["source"].toString(),
                  std::string("https://c.example/") + c.source + ".jpg");
        EXPECT_EQ(photo["picture"].toString(),
                  std::string("https://c.example/") + c.picture + ".jpg");
    }
}

TEST_F(FacebookGraphTest, ATokenTheServiceNoLongerAcceptsIsForgotten) {
    logIn();
    photosAnswer_.status = 400;
    // Error code 190 is what costs the login here. Compare the refused post further down, which
    // also fails but carries code 200 and keeps it.
    photosAnswer_.body =
        R"({"error":{"message":"Error validating access token: The user has not authorized application 1234567890.","type":"OAuthException","code":190}})";
    backend().graphRequest("me/photos", "GET", {});
    const Heard heard = next();
    EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_FAILED);
    EXPECT_NE(heard.error.find("not authorized"), std::string::npos);
    // The login has to be gone by the time the failure event is heard, whereas the removal from
    // the store may finish a little later and is waited for.
    EXPECT_FALSE(backend().isLoggedIn());
    ASSERT_TRUE(waitFor([&] { return !secrets_.state().secrets.count(TOKEN_KEY); }));
}

// A request the backend must turn down by itself. Each case has one thing wrong and the rest in
// order, so the expected text shows which check stopped it.
struct RefusedRequest {
    const char* name;
    bool loggedIn;
    const char* path;
    const char* method;
    const char* failure;
};

class FacebookRefusedRequestTest : public FacebookGraphTest,
                                   public ::testing::WithParamInterface<RefusedRequest> {};

TEST_P(FacebookRefusedRequestTest, FailsOnALaterTurnWithoutSendingAnything) {
    if (GetParam().loggedIn) logIn();
    // A login makes requests of its own, so the count is taken after it and compared again at the
    // end.
    const std::size_t sent = server_.requests().size();
    backend().graphRequest(GetParam().path, GetParam().method, {});
    // Every event so far has been taken, so a larger heard_ would mean the failure was sent from
    // inside graphRequest(), before the caller had control back.
    EXPECT_EQ(heard_.size(), taken_) << "never inside the call";
    const Heard heard = next();
    EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_FAILED);
    EXPECT_NE(heard.error.find(GetParam().failure), std::string::npos) << heard.error;
    EXPECT_EQ(server_.requests().size(), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, FacebookRefusedRequestTest,
    ::testing::Values(
        RefusedRequest{"NotLoggedIn", false, "me/photos", "GET", "not logged in"},
        RefusedRequest{"PathLeavingTheGraph", true, "../../evil", "GET", "not a Graph path"},
        RefusedRequest{"AddressAsPath", true, "https://evil.example/x", "GET", "not a Graph path"},
        RefusedRequest{"QueryInPath", true, "me?access_token=x", "GET", "not a Graph path"},
        RefusedRequest{"UnknownMethod", true, "me/photos", "PATCH", "not a Graph method"}),
    [](const ::testing::TestParamInfo<RefusedRequest>& info) { return info.param.name; });

namespace {

// One part of an upload. Header names are stored in lower case, because the tests look them up
// that way.
struct Part {
    std::map<std::string, std::string> headers;
    std::string body;
};

// The parts of a multipart/form-data body.
std::vector<Part> partsOf(const LocalHttpServer::Request& request) {
    // at() throws when the header is missing, which fails the test at once.
    const std::string type = request.headers.at("content-type");
    const auto at = type.find("boundary=");
    if (at == std::string::npos) return {};
    // 9 is the length of "boundary=". The value may be quoted, in which case the first and last
    // characters go: a quoted abc has 5 characters and leaves 3.
    std::string boundary = type.substr(at + 9);
    if (!boundary.empty() && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "--" + boundary;
    std::vector<Part> parts;
    std::size_t pos = request.body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body; otherwise a line
        // break follows, and the next step skips its 2 characters.
        if (request.body.compare(pos, 2, "--") == 0) break;
        pos += 2;
        const std::size_t headEnd = request.body.find("\r\n\r\n", pos);
        const std::size_t next = request.body.find("\r\n" + delimiter, headEnd);
        // A part without a blank line after its headers or without a following delimiter ends the
        // search, and the parts found before it are returned.
        if (headEnd == std::string::npos || next == std::string::npos) break;
        Part part;
        std::size_t line = pos;
        while (line < headEnd) {
            std::size_t end = request.body.find("\r\n", line);
            // The last header line ends where the blank line begins, so its end is headEnd; the
            // step of 2 then passes headEnd and the loop stops.
            if (end > headEnd) end = headEnd;
            const std::string header = request.body.substr(line, end - line);
            const auto colon = header.find(':');
            if (colon != std::string::npos) {
                std::string name = header.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(), ::tolower);
                part.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
            }
            line = end + 2;
        }
        // The blank line takes 4 characters: with headEnd at 50 and next at 60, the body starts at
        // 54 and has 6 bytes. The line break before the delimiter belongs to the delimiter, not to
        // the body, which matters for an exact image.
        part.body = request.body.substr(headEnd + 4, next - headEnd - 4);
        parts.push_back(part);
        // Skips just the line break, so pos stands on the next delimiter, as the top of the loop
        // expects.
        pos = next + 2;
    }
    return parts;
}

// A photo-like picture: smooth shading with grain, which JPEG holds in far
// fewer bytes than PNG.
raster::BitmapData grainyPicture(int width, int height) {
    raster::BitmapData picture(width, height, false, 0xFF000000);
    // The fixed seed gives the same grain on each run, so the choice of format and the measured
    // difference do not vary.
    QRandomGenerator grain(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // bounded(24) gives 0 to 23, so the noise runs from -12 to 11. At x = 319 of 320 the
            // red shade is 254, and 254 + 11 = 265 has to be clamped to 255 or it would spill into
            // the next channel.
            const int noise = int(grain.bounded(24)) - 12;
            const int r = std::clamp(x * 255 / width + noise, 0, 255);
            const int g = std::clamp(y * 255 / height + noise, 0, 255);
            const int b = std::clamp(128 + noise, 0, 255);
            picture.setPixel(x, y, std::uint32_t(r << 16 | g << 8 | b));
        }
    }
    return picture;
}

}  // namespace

// One picture and the format it should be sent in. PNG loses nothing, so its tolerance is 0; JPEG
// changes pixels and gets 40.
struct PostedPicture {
    const char* name;
    bool grainy;
    const char* type;
    // Largest difference allowed per channel after decoding.
    int tolerance;
};

class FacebookPostTest : public FacebookGraphTest,
                         public ::testing::WithParamInterface<PostedPicture> {};

TEST_P(FacebookPostTest, ThePictureGoesAsAMultipartUploadThatDecodesToIt) {
    logIn();
    // Replaces the fixture's photo list on the same path, since reading the list and posting to it
    // differ just in the method.
    server_.route("/v22.0/me/photos", [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response;
        response.body = R"({"id":"555","post_id":"42_555"})";
        return response;
    });
    const raster::BitmapData picture =
        GetParam().grainy ? grainyPicture(320, 240) : quadrants(320, 240);
    backend().postPhoto("Made with the app http://short.link", picture);
    const Heard heard = next();
    ASSERT_EQ(heard.type, SocialSharing::FB_REQUEST_RESPONSE) << heard.error;
    EXPECT_EQ(heard.response.result["id"].toString(), "555");

    const auto posts = server_.requestsTo("/v22.0/me/photos");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].headers.at("authorization"), std::string("Bearer ") + TOKEN);
    const auto parts = partsOf(posts[0]);
    // Checked with ASSERT because the parts are indexed below: the message first, then the file.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NE(parts[0].headers.at("content-disposition").find("name=\"message\""),
              std::string::npos);
    EXPECT_EQ(parts[0].body, "Made with the app http://short.link");
    EXPECT_NE(parts[1].headers.at("content-disposition").find("name=\"source\""),
              std::string::npos);
    EXPECT_NE(parts[1].headers.at("content-disposition").find("filename="), std::string::npos);
    EXPECT_EQ(parts[1].headers.at("content-type"), GetParam().type);

    const QImage decoded = QImage::fromData(QByteArray::fromStdString(parts[1].body));
    ASSERT_EQ(decoded.size(), QSize(320, 240));
    const raster::BitmapData posted(decoded, false);
    int worst = 0;
    // Every seventh pixel each way, 35 rows of 46, is enough to notice a swapped channel, a shift
    // or a flipped picture without comparing all 76800.
    for (int y = 0; y < 240; y += 7) {
        for (int x = 0; x < 320; x += 7) {
            worst =
                std::max(worst, channelDistance(posted.getPixel32(x, y), picture.getPixel32(x, y)));
        }
    }
    EXPECT_LE(worst, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FacebookPostTest,
    ::testing::Values(PostedPicture{"FlatAsPng", false, "image/png", 0},
                      PostedPicture{"PhotoLikeAsJpeg", true, "image/jpeg", 40}),
    [](const ::testing::TestParamInfo<PostedPicture>& info) { return info.param.name; });

TEST_F(FacebookGraphTest, APostTheServiceRefusesFailsWithTheServicesMessage) {
    logIn();
    server_.route("/v22.0/me/photos", [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response;
        response.status = 403;
        response.body =
            R"({"error":{"message":"(#200) The permission(s) publish_actions are not available.","type":"OAuthException","code":200}})";
        return response;
    });
    // The service's refusal concerns this post and not the token, so the login must survive it.
    backend().postPhoto("text", quadrants(16, 16));
    const Heard heard = next();
    EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_FAILED);
    EXPECT_NE(heard.error.find("(#200) The permission(s) publish_actions"), std::string::npos);
    EXPECT_TRUE(backend().isLoggedIn()) << "a refused post keeps the login";
}

TEST_F(FacebookGraphTest, AFreedPictureIsNotPosted) {
    logIn();
    raster::BitmapData picture = quadrants(16, 16);
    // The bitmap is released before the post. The backend has to report this as a failure event,
    // and no upload may reach the server.
    picture.dispose();
    backend().postPhoto("text", picture);
    const Heard heard = next();
    EXPECT_EQ(heard.type, SocialSharing::FB_REQUEST_FAILED);
    EXPECT_TRUE(server_.requestsTo("/v22.0/me/photos").empty());
}

TEST_F(FacebookGraphTest, WithoutAnApplicationIdFacebookIsUnsupported) {
    device::FacebookSettings none = settings();
    none.appId.clear();
    auto graph = std::make_unique<FacebookGraph>(none);
    EXPECT_FALSE(graph->isSupported());
    device::DesktopSocialSharing::Backends backends;
    // graph is null after the move, which is why isSupported() is asked before it.
    backends.facebook = std::move(graph);
    device::DesktopSocialSharing sharing(std::move(backends));
    EXPECT_FALSE(sharing.isFacebookSupported());
    // What create() returns depends on how the program was built, so this is checked just when the
    // build has no application id. The name before :: is looked up among namespaces and types, so
    // it does not mean the fixture's settings().
    if (std::string(settings::FACEBOOK_APP_ID).empty()) {
        EXPECT_EQ(device::FacebookBackend::create(), nullptr);
    }
}

TEST_F(FacebookGraphTest, TheServiceHandsTheBackendsEventsOnAfterALogin) {
    device::DesktopSocialSharing::Backends backends;
    backends.facebook = std::make_unique<FacebookGraph>(settings());
    device::DesktopSocialSharing sharing(std::move(backends));
    std::vector<std::string> types;
    // Listens on the sharing object and not on the backend, so an event recorded here has been
    // passed on by it.
    for (const char* type : SocialSharing::FACEBOOK_EVENTS) {
        sharing.addEventListener(type, this,
                                 [&types](runtime::Event& e) { types.push_back(e.type); });
    }
    ASSERT_TRUE(sharing.isFacebookSupported());
    sharing.initFacebook(APP_ID, "");
    EXPECT_FALSE(sharing.isFacebookLoggedIn());
    sharing.facebookLogin("user_photos,friends_photos");
    ASSERT_TRUE(waitFor([&] { return !types.empty(); }));
    EXPECT_EQ(types[0], SocialSharing::FB_LOGGED_IN);
    sharing.facebookGraphRequest("me/photos", "GET", {});
    // Waits for exactly two events: the login and the answer to the request, in that order.
    ASSERT_TRUE(waitFor([&] { return types.size() == 2; }));
    EXPECT_EQ(types[1], SocialSharing::FB_REQUEST_RESPONSE);
}
