/*
 * Drives the tweet sheet as a user would, from typing and clicking to the requests that reach the
 * fake service and the outcome that listeners hear. The end-to-end tests follow one path: show a
 * sheet, press Post or Cancel, wait on the event loop, then compare the recorded requests,
 * outcomes and stored refresh token. A failed try stays in the open sheet and becomes an outcome
 * when the user closes it, so many tests check that nothing has been reported before that.
 * Separate groups at the end check the character count and the encoding of pictures, for which no
 * server is needed.
 */
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>

#include "BuildSettings.h"
#include "TweetFixture.h"
#include "sharing/DesktopSocialSharing.h"
#include "sharing/TweetAuth.h"
#include "support/ImageCheck.h"

using namespace testing_support;
using device::SocialSharing;
using device::TweetAuth;
using device::TweetSheet;
using device::TweetSheetDesktop;

namespace {

// The share scene's text for the sheet with a picture: message, store link,
// and the sheet's own " !".
const std::string SHARE_TEXT = "Caricature I've made with #quorvel  https://bit.ly/quorvel !";
// The same text without the trailing " !", so the counts in the two forms differ by 2.
const std::string TEXT_ONLY = "Caricature I've made with #quorvel  https://bit.ly/quorvel";

class TweetSheetTest : public TweetFixture {
  protected:
    // The calls that reached the API, in order ("/2/media/upload", ...).
    std::vector<std::string> apiCalls() const {
        std::vector<std::string> calls;
        for (const auto& request : server_.requests()) {
            // The prefix test leaves out the login dialog. The token endpoint shares the prefix,
            // so it is named apart; grants() covers it.
            if (request.path.rfind("/2/", 0) == 0 && request.path != "/2/oauth2/token") {
                calls.push_back(request.path);
            }
        }
        return calls;
    }
    // The kinds of grant in the order they were asked for, which shows whether a sign-in used the
    // browser's code or a kept refresh token.
    std::vector<std::string> grants() const {
        std::vector<std::string> kinds;
        for (const auto& request : server_.requestsTo("/2/oauth2/token")) {
            kinds.push_back(formOf(request.body)["grant_type"]);
        }
        return kinds;
    }
};

}  // namespace

TEST_F(TweetSheetTest, APostWithThePictureUploadsItAndPostsTheExactTextWithTheMediaId) {
    auto backend = makeSheet();
    ASSERT_TRUE(backend->isSupported());
    ASSERT_TRUE(backend->isAvailable());
    // Four distinct areas of colour survive JPEG compression well enough to be told apart, and the
    // unequal sides would reveal a picture that was turned or mirrored.
    const raster::BitmapData picture = quadrants(64, 48);
    backend->show(SHARE_TEXT, picture);

    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editor()->toPlainText().toStdString(), SHARE_TEXT);
    EXPECT_TRUE(sheet->thumbnail()->isVisible());
    EXPECT_FALSE(sheet->thumbnail()->pixmap().isNull());
    // 37 characters, the link counted as the service's short link, " !".
    const int expectedLeft = TweetSheet::LIMIT - (36 + TweetSheet::LINK_LENGTH + 2);
    // The text before the link has 36 characters, both spaces included. With a limit of 280 and 23
    // for the link, 280 - (36 + 23 + 2) leaves 219.
    EXPECT_EQ(sheet->counter()->text().toStdString(), std::to_string(expectedLeft));
    EXPECT_TRUE(outcomes_.empty()) << "nothing is reported while the sheet is open";

    postAndWait(*backend);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    // Sampled while the event was being sent. A listener that opens its own window on success must
    // not find the sheet in its way.
    EXPECT_FALSE(lastOutcome().sheetUp) << "the success is told once the sheet is gone";
    EXPECT_EQ(backend->sheet(), nullptr);
    EXPECT_FALSE(sheetOnScreen());

    // The login: the scopes that posting with media needs, PKCE.
    const auto dialogs = server_.requestsTo("/dialog/oauth");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].query.at("scope"),
              "tweet.read tweet.write users.read media.write offline.access");
    EXPECT_EQ(dialogs[0].query.at("client_id"), "tweet-client-id");
    EXPECT_EQ(dialogs[0].query.at("code_challenge_method"), "S256");
    // A single grant by code: the token it brings serves both the upload and the post.
    EXPECT_EQ(grants(), std::vector<std::string>{"authorization_code"});

    // The upload has to come first, because the post refers to the picture by the id that the
    // upload returns.
    ASSERT_EQ(apiCalls(), (std::vector<std::string>{"/2/media/upload", "/2/tweets"}));
    const auto upload = server_.requestsTo("/2/media/upload")[0];
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(formPart(upload, "media_category"), "tweet_image");
    const std::string media = formPart(upload, "media");
    // Decoded strictly as JPEG from the bytes on the wire, so this checks the format sent and not
    // just the picture in the sheet.
    const QImage sent = QImage::fromData(QByteArray::fromStdString(media), "JPEG");
    ASSERT_FALSE(sent.isNull()) << "the upload holds no JPEG";
    // A picture this small must arrive at its own size; scaling is meant for large ones.
    ASSERT_EQ(sent.size(), QSize(64, 48));
    expectQuadrants(raster::BitmapData(sent, false), 64, 48, "uploaded picture");

    const auto tweet = server_.requestsTo("/2/tweets")[0];
    EXPECT_EQ(tweet.headers.at("authorization"), "Bearer " + accessToken_);
    const QJsonObject body = jsonOf(tweet.body);
    EXPECT_EQ(body.value("text").toString().toStdString(), SHARE_TEXT);
    // The id must travel as a string. It has 19 digits, more than a JSON number read as a double
    // can hold exactly.
    EXPECT_EQ(body.value("media").toObject().value("media_ids").toArray(),
              QJsonArray{QString(MEDIA_ID)});

    // The refresh token is kept in the secret store, nowhere else.
    EXPECT_EQ(secrets_.state().secrets.at(TweetAuth::REFRESH_TOKEN_KEY), refreshToken_);
}

TEST_F(TweetSheetTest, TheTextOnlyFormShowsNoThumbnailAndPostsTheTextAlone) {
    auto backend = makeSheet();
    backend->show(TEXT_ONLY);
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->hasPicture());
    // The thumbnail widget exists in this form too and is merely hidden, so it can be asked
    // without a null check.
    EXPECT_FALSE(sheet->thumbnail()->isVisible());

    postAndWait(*backend);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    ASSERT_EQ(apiCalls(), std::vector<std::string>{"/2/tweets"});
    const QJsonObject body = jsonOf(server_.requestsTo("/2/tweets")[0].body);
    EXPECT_EQ(body.value("text").toString().toStdString(), TEXT_ONLY);
    // The key must be absent altogether, not present with an empty list.
    EXPECT_FALSE(body.contains("media"));
}

TEST_F(TweetSheetTest, TheUsersEditIsWhatIsPosted) {
    auto backend = makeSheet();
    backend->show(TEXT_ONLY);
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    // Typed keys go in at the cursor, so it is moved behind the link first. The leading space in
    // the typed text keeps the link from growing.
    sheet->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(sheet->editor(), " Look!");
    // The six typed characters leave 280 - (36 + 23 + 6) = 215, so the counter follows each edit
    // and not just the text at opening.
    EXPECT_EQ(sheet->counter()->text().toStdString(),
              std::to_string(TweetSheet::LIMIT - (36 + TweetSheet::LINK_LENGTH + 6)));

    postAndWait(*backend);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    EXPECT_EQ(jsonOf(server_.requestsTo("/2/tweets")[0].body).value("text").toString(),
              QString::fromStdString(TEXT_ONLY + " Look!"));
}

// The Post button depends on the text and the picture together: an empty text blocks a sheet
// without a picture but not one with it. Two backends report into the same outcomes_ here.
TEST_F(TweetSheetTest, WithTheTextClearedThePictureIsPostedAloneAndTextOnlyCannotPost) {
    auto textOnly = makeSheet();
    textOnly->show(TEXT_ONLY);
    TweetSheet* empty = shownSheet(*textOnly);
    ASSERT_NE(empty, nullptr);
    empty->editor()->selectAll();
    QTest::keyClick(empty->editor(), Qt::Key_Delete);
    EXPECT_FALSE(empty->postButton()->isEnabled()) << "nothing to post";
    click(empty->cancelButton());
    // The cancel has to be in the list before the second part starts, since postAndWait measures
    // from the number of outcomes it finds.
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));

    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(16, 16));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->selectAll();
    QTest::keyClick(sheet->editor(), Qt::Key_Delete);
    postAndWait(*backend);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    const QJsonObject body = jsonOf(server_.requestsTo("/2/tweets")[0].body);
    // A cleared text is left out of the request rather than sent as an empty string.
    EXPECT_FALSE(body.contains("text"));
    EXPECT_EQ(body.value("media").toObject().value("media_ids").toArray().size(), 1);
}

// The two ways out must behave the same, so they share one test and differ in how the sheet is
// dismissed.
struct CancelWay {
    const char* name;
    bool escape;
};

class TweetSheetCancelTest : public TweetSheetTest,
                             public ::testing::WithParamInterface<CancelWay> {};

TEST_P(TweetSheetCancelTest, CancelClosesTheSheetWithCancelledAndSendsNothing) {
    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(8, 8));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    if (GetParam().escape) {
        // Sent to the sheet itself, not to the editor, so this checks the dialog's own handling of
        // the key.
        QTest::keyClick(sheet, Qt::Key_Escape);
    } else {
        click(sheet->cancelButton());
    }
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_CANCELLED);
    EXPECT_FALSE(lastOutcome().sheetUp);
    EXPECT_EQ(backend->sheet(), nullptr);
    EXPECT_FALSE(sheetOnScreen());
    // Covers the dialog and the token endpoint as well as the API: sign-in starts when Post is
    // pressed, not when the sheet opens.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(opened_.empty()) << "no login for a cancelled sheet";
}

INSTANTIATE_TEST_SUITE_P(Ways, TweetSheetCancelTest,
                         ::testing::Values(CancelWay{"CancelButton", false},
                                           CancelWay{"EscapeKey", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweetSheetTest, CancelDuringTheSignInDropsTheLoginAndReportsCancelled) {
    // The browser is opened but the sign-in is not completed, so the sheet stays busy until the
    // test cancels it.
    dialog_ = Dialog::Closed;
    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(8, 8));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    // Waiting for the browser places the cancel in the middle of the sign-in; without it the click
    // could come before the sign-in had begun.
    ASSERT_TRUE(waitFor([&] { return !opened_.empty(); })) << "the browser was never opened";
    // Disabled while a try is running, so a second click cannot start another one beside it.
    EXPECT_FALSE(sheet->postButton()->isEnabled());
    click(sheet->cancelButton());
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_CANCELLED);
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_TRUE(apiCalls().empty());
}

// Every way a post can go wrong says why in the sheet, which keeps the text
// for another try; given up on, it is one "failed" with that reason.
struct FailedPost {
    const char* name;
    // This field and the next three follow the order of the steps in a post. In each case below
    // one of them departs from success, which fixes the step that fails.
    LoginFixture::Dialog dialog;
    TweetFixture::Answer grant;
    TweetFixture::Answer upload;
    TweetFixture::Answer post;
    // A part of the message.
    const char* message;
    // The API calls made.
    std::vector<std::string> calls;
};

class TweetSheetFailureTest : public TweetSheetTest,
                              public ::testing::WithParamInterface<FailedPost> {};

// Checks both halves of a failure: first the open sheet with its reason, text and usable buttons,
// then the single outcome after Cancel. The middle part must find outcomes_ empty, since reporting
// early would bring a second event at closing.
TEST_P(TweetSheetFailureTest, SaysWhyInTheSheetAndEndsWithFailedWhenClosed) {
    const FailedPost& failure = GetParam();
    dialog_ = failure.dialog;
    grantAnswer_ = failure.grant;
    uploadAnswer_ = failure.upload;
    postAnswer_ = failure.post;
    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(16, 16));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->moveCursor(QTextCursor::End);
    // The text is changed before posting, so that keeping the user's version can be told from
    // restoring the one passed to show.
    QTest::keyClicks(sheet->editor(), " Mine");
    click(sheet->postButton());
    // The reason, in the sheet's own status line; the post can be tried
    // again with the text as the user left it. A silent service ends with
    // the request time-out, well before the browser's wait of 10 s.
    ASSERT_TRUE(waitFor(
        [&] {
            // Both conditions are needed: the button tells that the try has ended, the text that
            // it ended for the expected reason.
            return sheet->postButton()->isEnabled() &&
                   sheet->status()->text().contains(QString::fromUtf8(failure.message));
        },
        10000))
        << sheet->status()->text().toStdString();
    EXPECT_TRUE(sheet->status()->isVisible());
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_EQ(sheet->text().toStdString(), SHARE_TEXT + " Mine");
    EXPECT_TRUE(outcomes_.empty()) << "the sheet waits for the user";
    // Shows where the post stopped. A failed upload must not be followed by a post without its
    // picture.
    EXPECT_EQ(apiCalls(), failure.calls);
    const std::string shown = sheet->status()->text().toStdString();
    // Tokens exist only in the cases where a grant succeeded. The guard matters because searching
    // for an empty string finds it at position 0 and would fail the check.
    if (!accessToken_.empty()) {
        EXPECT_EQ(shown.find(accessToken_), std::string::npos);
        EXPECT_EQ(shown.find(refreshToken_), std::string::npos);
    }

    click(sheet->cancelButton());
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_FAILED);
    // The listener hears the very text that the user saw, although it is sent after the sheet has
    // gone.
    EXPECT_EQ(lastOutcome().message, shown);
    EXPECT_FALSE(lastOutcome().sheetUp) << "the failure is told once the sheet is gone";
    EXPECT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(backend->sheet(), nullptr);
    EXPECT_FALSE(sheetOnScreen());
}

// A failure in the dialog or at the token endpoint reaches no API call, one at the upload leaves
// one call, and one at the post leaves two. The silent cases end through the request time-out, the
// refused ones through the service's answer.
INSTANTIATE_TEST_SUITE_P(
    Failures, TweetSheetFailureTest,
    ::testing::Values(FailedPost{"LoginDenied",
                                 LoginFixture::Dialog::Deny,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Accept,
                                 "sign-in to Twitter was not completed",
                                 {}},
                      FailedPost{"CodeRefused",
                                 LoginFixture::Dialog::Grant,
                                 TweetFixture::Answer::Refuse,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Accept,
                                 "sign-in to Twitter failed",
                                 {}},
                      FailedPost{"UploadRefused",
                                 LoginFixture::Dialog::Grant,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Refuse,
                                 TweetFixture::Answer::Accept,
                                 "did not take the picture: media type unrecognized.",
                                 {"/2/media/upload"}},
                      FailedPost{"PostTooLong",
                                 LoginFixture::Dialog::Grant,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Refuse,
                                 "did not publish the post: Your Tweet text is too long.",
                                 {"/2/media/upload", "/2/tweets"}},
                      FailedPost{"TokenEndpointSilent",
                                 LoginFixture::Dialog::Grant,
                                 TweetFixture::Answer::Silent,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Accept,
                                 "sign-in to Twitter failed",
                                 {}},
                      FailedPost{"UploadSilent",
                                 LoginFixture::Dialog::Grant,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Silent,
                                 TweetFixture::Answer::Accept,
                                 "did not answer in time",
                                 {"/2/media/upload"}},
                      FailedPost{"PostSilent",
                                 LoginFixture::Dialog::Grant,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Accept,
                                 TweetFixture::Answer::Silent,
                                 "did not answer in time",
                                 {"/2/media/upload", "/2/tweets"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers every request with a head that announces a long body (within the
// client's cap, which a longer one would fail at once) and then sends one
// byte of it every 100 ms, never enough silence for a time-out.
class TricklingServer {
  public:
    TricklingServer() {
        // Port 0 lets the system choose a free port, so runs side by side do not collide; base()
        // reads the chosen one back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One newConnection signal may stand for several waiting connections, so they are
            // taken until none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(&server_);
                // The timer is a child of the socket and is deleted with it, so no byte is written
                // to a socket that is gone.
                auto* drip = new QTimer(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, drip] {
                    socket->readAll();
                    // A request with a picture arrives in several reads. The running timer marks
                    // that the head has been sent, so it goes out once, at the first read, without
                    // waiting for the whole request.
                    if (drip->isActive()) return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 60000\r\n\r\n{");
                    // At one byte every 100 ms the announced 60000 bytes would take about 100
                    // minutes. The gaps stay below the 500 ms request time-out, so a limit on
                    // silence alone would not end the request.
                    drip->start(100);
                });
                QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            }
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

  private:
    QTcpServer server_;
};

TEST_F(TweetSheetTest, AnAnswerThatTricklesInIsEndedInBoundedTime) {
    // Declared before the backend, so it is destroyed after it and outlives the backend's
    // connections.
    TricklingServer trickling;
    auto settings = sheetSettings();
    // Just the API moves to the slow server. Sign-in still runs against the fixture's fake, so the
    // upload is the first request to meet the trickle.
    settings.apiUrl = trickling.base() + "/2";
    TweetSheetDesktop backend(settings);
    std::string failed;
    backend.addEventListener(SocialSharing::TWEET_FAILED, this, [&](runtime::Event& e) {
        // The value form of any_cast throws unless the event carries a string, so this also holds
        // TWEET_FAILED to bringing one.
        failed = std::any_cast<std::string>(e.data);
    });
    backend.show(SHARE_TEXT, quadrants(16, 16));
    TweetSheet* sheet = shownSheet(backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    // A bound on the whole exchange must end it within these 8 s, far below the time that the body
    // would need.
    ASSERT_TRUE(waitFor([&] { return sheet->postButton()->isEnabled(); }, 8000))
        << "the upload never ended";
    EXPECT_TRUE(sheet->status()->text().contains("did not answer in time"))
        << sheet->status()->text().toStdString();
    click(sheet->cancelButton());
    // The text doubles as the signal: it stays empty until the failure is heard, so an empty
    // reason would time out here.
    ASSERT_TRUE(waitFor([&] { return !failed.empty(); }));
    EXPECT_NE(failed.find("did not answer in time"), std::string::npos) << failed;
}

TEST_F(TweetSheetTest, CancelDuringTheUploadStopsItAndNothingIsPosted) {
    uploadAnswer_ = Answer::Silent;
    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(16, 16));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    // The upload must have reached the server before Escape is pressed; an earlier cancel would
    // test the sign-in instead.
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/2/media/upload").size() == 1; }));
    ASSERT_TRUE(sheet->cancelButton()->isEnabled()) << "nothing is posted before the picture is in";
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_CANCELLED);
    EXPECT_FALSE(sheetOnScreen());
    // Past the upload's own time-out: no answer, no post comes after.
    QTest::qWait(3 * REQUEST_TIMEOUT_MS);
    // The wait before this is 3 * 500 = 1500 ms, well past the moment when the dropped upload
    // would have timed out. A second outcome would mean that its time-out still reached the
    // listeners.
    EXPECT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(apiCalls(), std::vector<std::string>{"/2/media/upload"});
}

// The counterpart of cancelling during the upload: a post that has been sent cannot be called
// back, and reporting a cancel could be untrue. The sheet therefore refuses to close until the
// answer or the time-out comes.
TEST_F(TweetSheetTest, OnceThePostIsSentTheSheetWaitsForItsAnswer) {
    postAnswer_ = Answer::Silent;
    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(16, 16));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    // The point of no return is the arrival of the post, so the checks on the locked sheet begin
    // here.
    ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/2/tweets").size() == 1; }));
    EXPECT_FALSE(sheet->cancelButton()->isEnabled()) << "the post may already be made";
    EXPECT_TRUE(sheet->status()->text().contains("Posting"));
    // Neither Escape nor the window's close button takes it away.
    QTest::keyClick(sheet, Qt::Key_Escape);
    // The window's close request has to be turned down as well; it reaches the dialog by another
    // way than the Cancel button.
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(outcomes_.empty());
    // The time-out is told in the sheet, which can then be closed.
    ASSERT_TRUE(waitFor([&] { return sheet->cancelButton()->isEnabled(); }));
    EXPECT_TRUE(sheet->status()->text().contains("did not answer in time"));
    // After a failure the window's close button counts like Cancel and reports the failure, not a
    // cancel.
    sheet->close();
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_FAILED);
    EXPECT_FALSE(sheetOnScreen());
}

TEST_F(TweetSheetTest, AfterAFailureAnotherTryCanPost) {
    uploadAnswer_ = Answer::Refuse;
    auto backend = makeSheet();
    backend->show(SHARE_TEXT, quadrants(16, 16));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    ASSERT_TRUE(waitFor([&] { return sheet->postButton()->isEnabled(); }));
    // Changed once the first try has ended, so the next request meets the new answer. The sheet
    // and its text stay the same.
    uploadAnswer_ = Answer::Accept;
    click(sheet->postButton());
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    EXPECT_FALSE(sheetOnScreen());
    // The refused upload left no media id, so the picture is sent again before the single post.
    EXPECT_EQ(apiCalls(),
              (std::vector<std::string>{"/2/media/upload", "/2/media/upload", "/2/tweets"}));
}

TEST_F(TweetSheetTest, ASecondPostUsesTheKeptRefreshTokenWithoutANewLogin) {
    {
        // The inner block destroys the first backend, and with it whatever it held in memory. What
        // the second one knows has to come from the secret store.
        auto first = makeSheet();
        first->show(SHARE_TEXT, quadrants(16, 16));
        postAndWait(*first);
        ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    }
    ASSERT_EQ(opened_.size(), 1u);
    // Copied now, because the next grant overwrites refreshToken_ and the test has to know which
    // token was traded in.
    const std::string firstRefresh = refreshToken_;

    // A new run: only the secret store remembers.
    auto second = makeSheet();
    second->show(SHARE_TEXT, quadrants(16, 16));
    postAndWait(*second);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;

    // Still the one login of the first backend, so the refresh alone was enough.
    EXPECT_EQ(opened_.size(), 1u) << "no second login in the browser";
    const auto tokens = server_.requestsTo("/2/oauth2/token");
    ASSERT_EQ(tokens.size(), 2u);
    const auto form = formOf(tokens[1].body);
    EXPECT_EQ(form.at("grant_type"), "refresh_token");
    EXPECT_EQ(form.at("refresh_token"), firstRefresh);
    EXPECT_EQ(form.at("client_id"), "tweet-client-id");
    // The service's new refresh token replaces the one traded in.
    EXPECT_NE(refreshToken_, firstRefresh);
    EXPECT_EQ(secrets_.state().secrets.at(TweetAuth::REFRESH_TOKEN_KEY), refreshToken_);
    // The post must carry the access token from the refresh. The fake has replaced the first one,
    // so an old token would have brought a 401.
    EXPECT_EQ(server_.requestsTo("/2/tweets").back().headers.at("authorization"),
              "Bearer " + accessToken_);

    // A further share in the same visit reports its outcome too, again
    // without a login.
    second->show(TEXT_ONLY);
    postAndWait(*second);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    EXPECT_EQ(outcomes_.size(), 3u);
    EXPECT_EQ(opened_.size(), 1u);
    // The third share refreshes again even though the same backend had just obtained an access
    // token. Each share so gets its own grant, with the refresh token left by the one before.
    EXPECT_EQ(grants(),
              (std::vector<std::string>{"authorization_code", "refresh_token", "refresh_token"}));
}

TEST_F(TweetSheetTest, ARefreshTokenTheServiceNoLongerTakesLeadsToANewLogin) {
    // The fake has issued nothing yet, so it answers this token with 400, as a service does for
    // one that has been withdrawn.
    secrets_.state().secrets[TweetAuth::REFRESH_TOKEN_KEY] = "revoked-refresh-token";
    auto backend = makeSheet();
    backend->show(TEXT_ONLY);
    postAndWait(*backend);
    ASSERT_EQ(lastOutcome().type, SocialSharing::TWEET_FINISHED) << lastOutcome().message;
    // The refusal leads on to the browser within the same press of Post; the user does not see it
    // as a failed try.
    EXPECT_EQ(grants(), (std::vector<std::string>{"refresh_token", "authorization_code"}));
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(secrets_.state().secrets.at(TweetAuth::REFRESH_TOKEN_KEY), refreshToken_);
}

// Silence is treated differently from a refusal. A refused token is useless and calls for a login,
// while an unanswered one may still be good, so the try fails and the token stays stored.
TEST_F(TweetSheetTest, ARefreshThatIsNeverAnsweredFailsInTimeWithoutALogin) {
    secrets_.state().secrets[TweetAuth::REFRESH_TOKEN_KEY] = "kept-refresh-token";
    grantAnswer_ = Answer::Silent;
    auto backend = makeSheet();
    backend->show(TEXT_ONLY);
    postAndWait(*backend);
    EXPECT_EQ(lastOutcome().type, SocialSharing::TWEET_FAILED);
    EXPECT_NE(lastOutcome().message.find("did not answer in time"), std::string::npos)
        << lastOutcome().message;
    // The reason is shown to the user and passed to listeners, so it must not contain the stored
    // token.
    EXPECT_EQ(lastOutcome().message.find("kept-refresh-token"), std::string::npos);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(apiCalls().empty());
    // Kept for the next try: the service may take it once it answers again.
    EXPECT_EQ(secrets_.state().secrets.at(TweetAuth::REFRESH_TOKEN_KEY), "kept-refresh-token");
}

TEST_F(TweetSheetTest, OverTheLimitThePostButtonIsOffAndTheCountNegative) {
    auto backend = makeSheet();
    // Plain letters count one each, so this text uses up the limit exactly: 280 of them leave 0.
    backend->show(std::string(TweetSheet::LIMIT, 'a'));
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->counter()->text(), "0");
    // Zero characters left is still within the limit; the button goes off at -1, one letter later.
    EXPECT_TRUE(sheet->postButton()->isEnabled());
    sheet->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(sheet->editor(), "b");
    EXPECT_EQ(sheet->counter()->text(), "-1");
    EXPECT_FALSE(sheet->postButton()->isEnabled());
    // Taking the extra letter away must turn the button on again, so the state follows the count
    // in both directions.
    QTest::keyClick(sheet->editor(), Qt::Key_Backspace);
    EXPECT_TRUE(sheet->postButton()->isEnabled());
    click(sheet->cancelButton());
    ASSERT_TRUE(waitFor([&] { return !outcomes_.empty(); }));
}

TEST_F(TweetSheetTest, PlainHttpGoesOnlyToALiteralLoopbackAddress) {
    auto settings = sheetSettings();
    const std::string byName =
        "http://localhost:" + server_.base().substr(server_.base().rfind(':') + 1);
    settings.authorizationUrl = byName + "/dialog/oauth";
    settings.tokenUrl = byName + "/2/oauth2/token";
    settings.apiUrl = byName + "/2";
    TweetSheetDesktop backend(settings);
    std::string failed;
    backend.addEventListener(SocialSharing::TWEET_FAILED, this, [&](runtime::Event& e) {
        failed = std::any_cast<std::string>(e.data);
    });
    backend.show(TEXT_ONLY);
    TweetSheet* sheet = shownSheet(backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    ASSERT_TRUE(waitFor([&] { return sheet->postButton()->isEnabled(); }));
    click(sheet->cancelButton());
    ASSERT_TRUE(waitFor([&] { return !failed.empty(); }));
    // The refusal must come before anything is sent, the sign-in included.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(TweetSheetTest, WithoutAClientIdTheSheetIsUnsupportedAndTheServiceAnswersFailed) {
    auto settings = sheetSettings();
    // The fixture's settings are complete apart from this, so the missing id alone must turn
    // support off.
    settings.clientId.clear();
    auto backend = std::make_unique<TweetSheetDesktop>(settings);
    EXPECT_FALSE(backend->isSupported());
    EXPECT_FALSE(backend->isAvailable());

    device::DesktopSocialSharing::Backends parts;
    parts.tweetSheet = std::move(backend);
    device::DesktopSocialSharing service(std::move(parts));
    EXPECT_FALSE(service.isTweetSheetSupported());
    EXPECT_FALSE(service.isTweetSheetAvailable());
    // Asked of a separate service with default backends: a tweet sheet is a part of its own and
    // does not stand in for the system composer.
    EXPECT_FALSE(device::DesktopSocialSharing().isComposerAvailable(SocialSharing::SERVICE_TWITTER))
        << "no system composer for Twitter on the desktop";
    bool failed = false;
    service.addEventListener(SocialSharing::TWEET_FAILED, this,
                             [&](runtime::Event&) { failed = true; });
    service.showTweetSheet(TEXT_ONLY);
    // The answer comes on a later turn of the event loop, so the test has to wait for it rather
    // than check right after the call.
    ASSERT_TRUE(waitFor([&] { return failed; }));
    EXPECT_TRUE(server_.requests().empty());

    // Depends on how the program was configured: without a client id in the build settings the
    // factory makes no backend at all. With one built in, the check is passed over.
    if (std::string(settings::TWITTER_CLIENT_ID).empty()) {
        EXPECT_EQ(device::TweetSheetBackend::create(), nullptr);
    }
}

TEST_F(TweetSheetTest, TheServicePassesTheSheetsOutcomesOn) {
    device::DesktopSocialSharing::Backends parts;
    parts.tweetSheet = std::make_unique<TweetSheetDesktop>(sheetSettings());
    // The service takes over the unique_ptr in the next line, so the pointer is taken first. The
    // cast is valid because the line above created exactly this type.
    auto* backend = static_cast<TweetSheetDesktop*>(parts.tweetSheet.get());
    device::DesktopSocialSharing service(std::move(parts));
    ASSERT_TRUE(service.isTweetSheetAvailable());
    std::string heard;
    service.addEventListener(SocialSharing::TWEET_FINISHED, this,
                             [&](runtime::Event& e) { heard = e.type; });
    service.showTweetSheet(SHARE_TEXT, quadrants(16, 16));
    // The sheet is opened by the service but found through the backend, which shows that both are
    // working with the same one.
    TweetSheet* sheet = shownSheet(*backend);
    ASSERT_NE(sheet, nullptr);
    click(sheet->postButton());
    ASSERT_TRUE(waitFor([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, SocialSharing::TWEET_FINISHED);
}

struct Count {
    const char* name;
    const char* text;
    // Characters left out of 280, not characters used; it would be negative for a text over the
    // limit.
    int left;
};

class TweetLengthTest : public ::testing::TestWithParam<Count> {};

TEST_P(TweetLengthTest, CountsCharactersAndLinksAsTheServiceDoes) {
    EXPECT_EQ(TweetSheet::charactersLeft(QString::fromUtf8(GetParam().text)), GetParam().left);
}

// The cases fix the weights. Each of the two Japanese characters and the emoji count 2, while the
// accented letter and the dash count 1. A link counts 23 whatever its length, so the text with two
// links leaves 280 - 5 - 46 = 229. The dash case is split into two literals because the b would
// otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, TweetLengthTest,
    ::testing::Values(Count{"Empty", "", 280}, Count{"Plain", "abc", 277},
                      Count{"Accents", "caf\xc3\xa9", 276},
                      // "e" and a combining acute: one character once composed.
                      Count{"Decomposed", "cafe\xcc\x81", 276},
                      Count{"Japanese", "\xe3\x81\x93\xe3\x82\x93", 276},
                      Count{"Emoji", "\xf0\x9f\x98\x80", 278},
                      Count{"Dash",
                            "a\xe2\x80\x94"
                            "b",
                            277},
                      Count{"LinkAlone", "https://bit.ly/abc", 280 - 23},
                      Count{"LongLink", "http://example.com/a/very/long/path/that/goes/on", 257},
                      Count{"TwoLinks", "a http://x.io b https://y.io", 280 - 5 - 46}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TweetPicture, ALongPictureIsSentAtTheServicesLongestSide) {
    // Far wider than high, so that one side alone passes the limit and the other has to shrink
    // along with it.
    QImage wide(5000, 100, QImage::Format_ARGB32);
    wide.fill(0xFF3366CC);
    const QImage sent = QImage::fromData(device::TweetClient::encodePicture(wide), "JPEG");
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.width(), device::TweetClient::MAX_PICTURE_SIDE);
    // The height follows in the same proportion as the width, with the fraction dropped by the
    // integer division.
    EXPECT_EQ(sent.height(), 100 * device::TweetClient::MAX_PICTURE_SIDE / 5000);
}

TEST(TweetPicture, APictureTooLargeAtEveryQualityIsSentSmallerWithinTheLimit) {
    // Noise does not compress: at 4096 by 4096 no quality fits 5 MiB.
    QImage noise(4096, 4096, QImage::Format_RGB32);
    // The fixed seed gives the same picture on each run, so the encoded size does not vary from
    // one run to the next.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        // Setting the top byte makes each pixel opaque, as Format_RGB32 expects, and leaves the
        // colour bits random.
        for (int x = 0; x < noise.width(); ++x) line[x] = random.generate() | 0xFF000000u;
    }
    const QByteArray jpeg = device::TweetClient::encodePicture(noise);
    ASSERT_FALSE(jpeg.isEmpty());
    // The limit applies to the encoded bytes, not to the sides, so a picture of permitted size can
    // still be too heavy.
    EXPECT_LE(jpeg.size(), device::TweetClient::MAX_PICTURE_BYTES);
    const QImage sent = QImage::fromData(jpeg, "JPEG");
    // Equal sides show that the square kept its shape, and the next check that the bytes were
    // saved by shrinking it.
    EXPECT_EQ(sent.width(), sent.height());
    EXPECT_LT(sent.width(), 4096);
}
