/*
 * Runs a real tweet sheet backend against a local fake of the service, so tests can drive sign-in,
 * upload and post from end to end. The constructor routes the endpoints to handlers that follow
 * the three Answer fields, which a test sets before or between tries. makeSheet builds a backend
 * on those addresses and records its outcomes, and postAndWait presses the buttons and waits for
 * the result. The token handler and the API handlers share the last issued tokens, so an API call
 * is accepted only after a grant, with the newest access token.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtTest/QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sharing/SocialSharing.h"
#include "sharing/TweetSheetDesktop.h"
#include "support/FakeSecretStore.h"
#include "support/LoginFixture.h"

namespace testing_support {

// A fake Twitter on 127.0.0.1 (login dialog, token endpoint with both grants,
// media upload, posts) and a tweet sheet backend set up against it, with the
// browser replaced by the login fixture's and a fake secret store.
class TweetFixture : public LoginFixture {
  public:
    // What one endpoint answers.
    enum class Answer { Accept, Refuse, Silent };

  protected:
    static constexpr const char* MEDIA_ID = "1880028106020515840";
    static constexpr const char* POST_ID = "1445880548472328192";
    // Kept short because the tests of silent endpoints sit through it in real time.
    static constexpr int REQUEST_TIMEOUT_MS = 500;

    // Qt allows one application object per process, so a suite that finds one uses it. The object
    // is left alive on purpose for the suites that follow, and widgets cannot be created before it
    // exists.
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        // Without a display the sheet still works on the offscreen platform.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const char* display = std::getenv("DISPLAY");
        if (!(platform && *platform) && !(display && *display)) {
            // Has to be set before the QApplication is constructed, because Qt picks its platform
            // plugin there.
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        }
        // QApplication keeps a reference to argc and uses argv for its whole life, so these are
        // static rather than locals of this function.
        static int argc = 1;
        static char name[] = "test_tweetsheet";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }

    // The handlers capture this and read members of this class. The server belongs to the base
    // class and is destroyed after those members, so no request may still be running when the
    // destructor body ends.
    TweetFixture() {
        server_.route("/2/oauth2/token",
                      [this](const LocalHttpServer::Request& request) { return token(request); });
        server_.route("/2/media/upload",
                      [this](const LocalHttpServer::Request& request) { return upload(request); });
        server_.route("/2/tweets",
                      [this](const LocalHttpServer::Request& request) { return post(request); });
    }

    // The sheet's last exchanges with the fake server end on later turns;
    // they are let end before the server goes.
    ~TweetFixture() override {
        // The condition is never true, so this runs the event loop for the full 200 ms instead of
        // returning early.
        waitFor([] { return false; }, 200);
    }

    // Returned by value, so a test can change single fields, such as the client id or an address,
    // before building its own backend. One request may take 500 ms, while the browser's answer has
    // 3000 ms.
    device::TweetSheetDesktop::Settings sheetSettings() const {
        device::TweetSheetDesktop::Settings settings;
        settings.clientId = "tweet-client-id";
        settings.authorizationUrl = server_.base() + "/dialog/oauth";
        settings.tokenUrl = server_.base() + "/2/oauth2/token";
        settings.apiUrl = server_.base() + "/2";
        settings.requestTimeoutMs = REQUEST_TIMEOUT_MS;
        settings.answerTimeoutMs = 3000;
        return settings;
    }

    // A backend over the fake service whose outcomes land in outcomes_.
    std::unique_ptr<device::TweetSheetDesktop> makeSheet() {
        auto backend = std::make_unique<device::TweetSheetDesktop>(sheetSettings());
        for (const char* type : device::SocialSharing::TWEET_SHEET_EVENTS) {
            // The type is captured by value because the loop variable changes with each round.
            // Whether a sheet is on the screen is sampled inside the event, since by the time the
            // test looks again it may have gone.
            backend->addEventListener(type, this, [this, type](runtime::Event& e) {
                // The pointer form of any_cast gives null when the event carries no string, as a
                // success may do. The message is then empty, where the value form would throw.
                const auto* message = std::any_cast<std::string>(&e.data);
                outcomes_.push_back({type, message ? *message : std::string(), sheetOnScreen()});
            });
        }
        return backend;
    }

    // Whether a tweet sheet is on the screen, whoever's it is.
    static bool sheetOnScreen() {
        // Looks through the whole application rather than one backend, so a sheet that a backend
        // has let go of but left visible is found too.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (dynamic_cast<device::TweetSheet*>(widget) && widget->isVisible()) return true;
        }
        return false;
    }

    // Waits for the sheet of `backend` to be shown.
    static device::TweetSheet* shownSheet(device::TweetSheetDesktop& backend) {
        // A time-out is recorded without leaving the function, and the result may then be null.
        // Callers therefore check the pointer before using it.
        EXPECT_TRUE(waitFor([&] { return backend.sheet() && backend.sheet()->isVisible(); }))
            << "no sheet was shown";
        return backend.sheet();
    }

    static void click(QWidget* button) {
        // Qt drops clicks on a disabled button without a word, which would show up later as a
        // puzzling time-out. The assertion ends this helper only; the calling test goes on.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Presses Post and waits for the outcome; a failure, which the sheet
    // shows and waits on, is given up on with Cancel.
    void postAndWait(device::TweetSheetDesktop& backend) {
        // The sheet is destroyed after a success, and a QPointer turns null at that moment. The
        // wait below can therefore test it where a plain pointer would dangle.
        QPointer<device::TweetSheet> sheet = shownSheet(backend);
        ASSERT_NE(sheet, nullptr);
        const auto before = outcomes_.size();
        click(sheet->postButton());
        ASSERT_TRUE(waitFor([&] {
            // There are two ways to finish: a new outcome, or the Post button enabled again
            // because the try failed and the sheet is waiting. This relies on the button being
            // disabled as soon as it is clicked.
            return outcomes_.size() > before || (sheet && sheet->postButton()->isEnabled());
        })) << "no outcome";
        if (outcomes_.size() == before) {
            click(sheet->cancelButton());
            ASSERT_TRUE(waitFor([&] { return outcomes_.size() > before; })) << "no outcome";
        }
    }

    struct Outcome {
        std::string type;
        std::string message;
        // A sheet was still on the screen when the outcome came.
        bool sheetUp = false;
    };
    // With nothing reported yet this gives an empty Outcome, so a comparison fails with a readable
    // message instead of reading past the list.
    Outcome lastOutcome() const { return outcomes_.empty() ? Outcome{} : outcomes_.back(); }

    // The part named `name` of a multipart/form-data request.
    static std::string formPart(const LocalHttpServer::Request& request, const std::string& name) {
        const std::string type = request.headers.count("content-type")
                                     ? request.headers.at("content-type")
                                     : std::string();
        const auto at = type.find("boundary=");
        if (at == std::string::npos) return {};
        // Skips the nine characters of "boundary=". A value in quotes is then cut at its closing
        // quote: for "abc" the quote is found at index 4, and substr(1, 3) leaves abc.
        std::string boundary = type.substr(at + 9);
        if (!boundary.empty() && boundary.front() == '"') {
            boundary = boundary.substr(1, boundary.find('"', 1) - 1);
        }
        const std::string delimiter = "--" + boundary;
        const std::string& body = request.body;
        // The closing delimiter has no further one behind it, so the search there fails and the
        // loop ends.
        for (auto start = body.find(delimiter); start != std::string::npos;) {
            const auto next = body.find("\r\n" + delimiter, start + delimiter.size());
            if (next == std::string::npos) break;
            // The 2 is the line break after the delimiter. With delimiter --b at 0 and the next
            // line break at 11, the part starts at 5 and is 11 - 0 - 3 - 2 = 6 characters long.
            const std::string part =
                body.substr(start + delimiter.size() + 2, next - start - delimiter.size() - 2);
            const auto headEnd = part.find("\r\n\r\n");
            if (headEnd != std::string::npos &&
                part.substr(0, headEnd).find("name=\"" + name + "\"") != std::string::npos) {
                return part.substr(headEnd + 4);
            }
            // Steps over the line break, so that start stands on a delimiter again as the sums
            // above expect.
            start = next + 2;
        }
        return {};
    }

    // Text that is not a JSON object gives an empty object, so checks on its keys fail plainly.
    static QJsonObject jsonOf(const std::string& body) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }

    FakeSecretStoreScope secrets_;
    std::vector<Outcome> outcomes_;
    // The handlers read these three on every request, so a test can refuse a first try and accept
    // the next one.
    Answer uploadAnswer_ = Answer::Accept;
    Answer postAnswer_ = Answer::Accept;
    Answer grantAnswer_ = Answer::Accept;
    // The tokens the fake service handed out last; only these are taken.
    std::string accessToken_;
    std::string refreshToken_;
    // Counts the grants, so that each pair of tokens differs from the one before and a stale token
    // can be told apart.
    int issued_ = 0;

  private:
    static LocalHttpServer::Response json(int status, const std::string& body) {
        LocalHttpServer::Response response;
        response.status = status;
        response.body = body;
        return response;
    }

    // Grants a token pair for the login's code or for the current refresh token. Silence is
    // decided before the form is read, so it applies to good and bad requests alike.
    LocalHttpServer::Response token(const LocalHttpServer::Request& request) {
        if (grantAnswer_ == Answer::Silent) {
            LocalHttpServer::Response silent;
            silent.silent = true;
            return silent;
        }
        const auto form = formOf(request.body);
        const auto field = [&form](const char* key) {
            const auto found = form.find(key);
            return found == form.end() ? std::string() : found->second;
        };
        const std::string grant = field("grant_type");
        // The code grant needs the fixture's code and some verifier. The refresh grant needs the
        // token issued last; before the first grant there is none, so a token that a test puts in
        // the store beforehand is refused.
        const bool good = field("client_id") == "tweet-client-id" &&
                          ((grant == "authorization_code" && field("code") == CODE &&
                            !field("code_verifier").empty()) ||
                           (grant == "refresh_token" && !refreshToken_.empty() &&
                            field("refresh_token") == refreshToken_));
        if (!good || grantAnswer_ == Answer::Refuse) {
            return json(400, R"({"error":"invalid_request","error_description":"Value passed )"
                             R"(for the token was invalid."})");
        }
        // Each grant replaces both tokens, so the earlier pair stops working at once. The first
        // grant gives access-1 and refresh-1, the next access-2 and refresh-2.
        ++issued_;
        accessToken_ = "access-" + std::to_string(issued_);
        refreshToken_ = "refresh-" + std::to_string(issued_);
        return json(200, R"({"token_type":"bearer","expires_in":7200,"access_token":")" +
                             accessToken_ + R"(","scope":"tweet.write","refresh_token":")" +
                             refreshToken_ + R"("})");
    }

    // Without the check for an empty token, a bare "Bearer " header would match before anything
    // was issued.
    bool authorized(const LocalHttpServer::Request& request) const {
        const auto found = request.headers.find("authorization");
        return !accessToken_.empty() && found != request.headers.end() &&
               found->second == "Bearer " + accessToken_;
    }

    // The order decides what a test sees: silence comes first, then 401 for a bad token, and only
    // an authorized request meets the chosen refusal. A refusal text in the sheet thus proves that
    // the sign-in worked.
    LocalHttpServer::Response answerOf(Answer answer, const LocalHttpServer::Request& request,
                                       int acceptedStatus, const std::string& accepted,
                                       const std::string& refused) {
        if (answer == Answer::Silent) {
            // The request still appears in the server's list, so a test can wait for it to arrive
            // although no answer follows.
            LocalHttpServer::Response silent;
            silent.silent = true;
            return silent;
        }
        if (!authorized(request)) {
            return json(401, R"({"title":"Unauthorized","type":"about:blank","status":401,)"
                             R"("detail":"Unauthorized"})");
        }
        if (answer == Answer::Refuse) return json(400, refused);
        return json(acceptedStatus, accepted);
    }

    LocalHttpServer::Response upload(const LocalHttpServer::Request& request) {
        return answerOf(uploadAnswer_, request, 200,
                        std::string(R"({"data":{"id":")") + MEDIA_ID +
                            R"(","media_key":"3_1880028106020515840","size":1234}})",
                        R"({"errors":[{"message":"media type unrecognized."}],)"
                        R"("title":"Invalid Request"})");
    }

    LocalHttpServer::Response post(const LocalHttpServer::Request& request) {
        return answerOf(postAnswer_, request, 201,
                        std::string(R"({"data":{"id":")") + POST_ID + R"(","text":"posted"}})",
                        R"({"detail":"Your Tweet text is too long.","type":)"
                        R"("about:blank","title":"Invalid Request","status":400})");
    }
};

}  // namespace testing_support
