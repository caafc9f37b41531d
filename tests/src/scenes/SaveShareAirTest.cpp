#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShareFixture.h"
#include "ui/PopUpManager.h"

using namespace share_test;
using Names = std::vector<std::string>;

namespace {

class SaveShareAirTest : public ShareFixture {};

// ---- building and opening

TEST_F(SaveShareAirTest, FourButtonsSixtyHighStandInAColumnBelowTheMenuTop) {
    // Only constructed, not opened, so the layout is seen before any animation has moved it.
    SaveShareAir scene;
    EXPECT_EQ(scene.mToGallery->y(), 0);
    // The step of 90 is a button's height of 60 and a gap of 30.
    EXPECT_EQ(scene.mTwi->y(), 90);
    EXPECT_EQ(scene.mFb->y(), 180);
    EXPECT_EQ(scene.mEm->y(), 270);
    for (const auto& b : {scene.mToGallery, scene.mTwi, scene.mFb, scene.mEm}) {
        EXPECT_EQ(b->x(), 0);
        // Scale 0 is where the opening animation starts from; the buttons cannot be seen until it
        // runs.
        EXPECT_EQ(b->scale(), 0);
    }
    EXPECT_EQ(scene.mMenu->y(), 60);
    // Centred by the button width, since the buttons stand at x 0 inside the menu.
    EXPECT_EQ(scene.mMenu->x(), Constants::CenterX - BUTTON_W / 2.0);
    // Not shown before the scene is on the stage; Back at (5, 5).
    EXPECT_FALSE(scene.mMenu->parent());
    EXPECT_EQ(scene.mBackButton->x(), 5);
    EXPECT_EQ(scene.mBackButton->y(), 5);
}

TEST_F(SaveShareAirTest, TheButtonsGrowInTurnAFewTenthsApart) {
    SaveShareAir& scene = open();
    EXPECT_EQ(scene.mMenu->parent(), &scene);
    const std::shared_ptr<display::Button> order[] = {scene.mToGallery, scene.mTwi, scene.mFb,
                                                      scene.mEm};
    // Just before each start the button is still at 0 and the one before it
    // has begun.
    const double starts[] = {0, 0.3, 0.6, 0.9};
    for (int i = 1; i < 4; ++i) {
        // advance takes a distance, so the present time is subtracted to reach a moment 5 ms
        // before the start. With the opening at 0 the first step is 300 - 0 - 5 = 295, and the
        // second 600 - 295 - 5 = 300, to 595.
        clock_->advance(starts[i] * 1000 - clock_->now() - 5);
        EXPECT_GT(order[i - 1]->scale(), 0) << i;
        EXPECT_EQ(order[i]->scale(), 0) << i;
    }
    // The loop stops at 895 ms; 50 more pass the last start at 900.
    clock_->advance(50);
    EXPECT_GT(order[3]->scale(), 0);
    // Goes to 3000 ms on the clock, by which time the last button too must have finished growing.
    clock_->advance(3000 - clock_->now());
    for (const auto& b : order) {
        EXPECT_NEAR(b->scale(), 1, 1e-9);
        // About the top-left corner.
        EXPECT_EQ(b->pivotX(), 0);
        EXPECT_EQ(b->pivotY(), 0);
    }
}

TEST_F(SaveShareAirTest, AReachableNetworkInitialisesFacebookAndShowsNoNotice) {
    open();
    // The exact list matters: opening the scene makes this one call and starts no login or share.
    EXPECT_EQ(social().callNames(), Names{"initFacebook"});
    EXPECT_EQ(social().calls[0].texts, (Names{Constants::FBAppID, ""}));
    EXPECT_TRUE(bubbles().empty());
}

// What the device offers at opening. In the cases below exactly one of the three flags is false,
// which shows that a single lack is enough for the notice.
struct OpeningCase {
    const char* name;
    bool networkSupported, online, sharingSupported;
};

class OpeningWithoutServiceTest : public ShareFixture,
                                  public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningWithoutServiceTest, TheFirstOpeningOfTheRunShowsTheNoticeAndNoLaterOne) {
    // Set before open(), because the scene decides about the notice and about Facebook while it
    // opens.
    network_.supported = GetParam().networkSupported;
    network_.online = GetParam().online;
    social().supported = GetParam().sharingSupported;

    open();
    EXPECT_EQ(bubbles(), Names{msg("checkinternet")});
    // The opening notice is bold; the one shown after a press without network has the same text
    // but is not.
    EXPECT_TRUE(scene_->notice()->textField()->bold());
    EXPECT_TRUE(social().calls.empty());  // Facebook not initialised
    clock_->advance(2999);
    EXPECT_EQ(bubbles().size(), 1u);
    // The notice stands for 3000 ms: still there at 2999, gone at 3000.
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(scene_->mToGallery->enabled());

    pressBack();
    ASSERT_EQ(completions_, 1);
    // The conditions are still as bad as before, so the missing notice shows that the scene
    // remembers across visits that it has been shown.
    open();
    EXPECT_TRUE(bubbles().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningWithoutServiceTest,
                         ::testing::Values(OpeningCase{"Offline", true, false, true},
                                           OpeningCase{"NoNetworkInformation", false, true, true},
                                           OpeningCase{"NoSharingService", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- presses

TEST_F(SaveShareAirTest, EveryBubbleIsModalSoBackCannotBePressedThroughIt) {
    openIdle();
    press(scene_->mEm);
    ASSERT_EQ(bubbles(), Names{msg("sharetoemail_start")});
    EXPECT_TRUE(noneEnabled());
    // The bubble must take the touch. If Back got through, the scene would close with a share
    // already announced.
    pressBack();
    EXPECT_EQ(completions_, 0);
    EXPECT_FALSE(scene_->closed());
    // The opening notice is modal as well.
    network_.online = false;
    // The first opening was online and showed nothing, so the once-per-run notice is still due
    // here.
    open();
    ASSERT_EQ(bubbles(), Names{msg("checkinternet")});
    pressBack();
    EXPECT_EQ(completions_, 0);
}

// The parameter picks the button: true is Twitter, false is Facebook.
class OfflinePressTest : public ShareFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(OfflinePressTest, ATwitterOrFacebookPressWithoutNetworkOpensNothing) {
    openIdle();
    // The network goes away after the opening, so the scene has to look again at the moment of the
    // press and not rely on what it found earlier.
    network_.online = false;
    press(GetParam() ? scene_->mTwi : scene_->mFb);
    EXPECT_EQ(bubbles(), Names{msg("checkinternet")});
    EXPECT_FALSE(scene_->announcing()->textField()->bold());
    clock_->advance(2999);
    // This notice locks the buttons for its full 3000 ms, and they come back together with its
    // removal.
    EXPECT_TRUE(noneEnabled());
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
    // The opening's own call is still the only one: the press must stop before it reaches the
    // service.
    EXPECT_EQ(social().callNames(), Names{"initFacebook"});
}

INSTANTIATE_TEST_SUITE_P(Buttons, OfflinePressTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Twitter" : "Facebook"; });

TEST_F(SaveShareAirTest, AnEmailPressWithoutNetworkOpensTheComposer) {
    openIdle();
    // Mail is not held back by a missing network, unlike Twitter and Facebook, so the start bubble
    // appears and not the internet notice.
    network_.online = false;
    press(scene_->mEm);
    EXPECT_EQ(bubbles(), Names{msg("sharetoemail_start")});
    // The start bubble stands for 500 ms before the service is called: nothing at 499, the
    // composer at 500.
    clock_->advance(499);
    EXPECT_EQ(social().callNames(), Names{"initFacebook"});
    clock_->advance(1);
    ASSERT_EQ(social().callNames(), (Names{"initFacebook", "showMailComposer"}));
    const auto& call = social().calls.back();
    // The order is subject, recipient, body, and the link is joined to the end of the body.
    EXPECT_EQ(call.texts, (Names{msg("emailheader"), msg("recipient"), msg("emailbody") + link()}));
    EXPECT_FALSE(call.isHtml);
    // The exported picture itself, not a copy.
    EXPECT_EQ(call.picture, App::exportBD.get());
    EXPECT_TRUE(bubbles().empty());
}

// The two flags describe what the service can do, the last two fields the call and the text ending
// that must follow from them.
struct TwitterRoad {
    const char* name;
    bool composer, sheetAvailable;
    const char* call;
    const char* tail;  // after the message and the link
};

class TwitterRoadTest : public ShareFixture, public ::testing::WithParamInterface<TwitterRoad> {};

TEST_P(TwitterRoadTest, OpensItsSheetWithItsText) {
    social().twitterComposer = GetParam().composer;
    social().tweetSheetAvailable = GetParam().sheetAvailable;
    openIdle();
    press(scene_->mTwi);
    EXPECT_EQ(bubbles(), Names{msg("sharetotwi_start")});
    clock_->advance(500);
    EXPECT_TRUE(bubbles().empty());
    // Two calls: Facebook's start at the opening and the one sheet this press opened.
    ASSERT_EQ(social().calls.size(), 2u);
    const auto& call = social().calls.back();
    EXPECT_EQ(call.name, GetParam().call);
    // The message is compared as the last text because showComposer puts the service name before
    // it.
    EXPECT_EQ(call.texts.back(), msg("sharetotwi_msg") + link() + GetParam().tail);
    if (call.name == "showComposer") {
        EXPECT_EQ(call.texts[0], SocialSharing::SERVICE_TWITTER);
    }
    // The sheet for text alone gets no picture; the other two get the exported one by pointer.
    EXPECT_EQ(call.picture, call.name == "showTweetSheetText" ? nullptr : App::exportBD.get());
    // The bubble is gone but the buttons stay locked until the service reports how the sheet
    // ended.
    EXPECT_TRUE(noneEnabled());
}

// The composer wins even when the tweet sheet is available too. Without it, an available sheet
// carries the picture, and otherwise a sheet with text only is opened. The extra ending belongs to
// the sheet with the picture alone.
INSTANTIATE_TEST_SUITE_P(
    Roads, TwitterRoadTest,
    ::testing::Values(TwitterRoad{"Composer", true, true, "showComposer", ""},
                      TwitterRoad{"SheetWithPicture", false, true, "showTweetSheet", " !"},
                      TwitterRoad{"SheetTextOnly", false, false, "showTweetSheetText", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveShareAirTest, TwoTweetSheetSharesInOneVisitBothReport) {
    openIdle();
    // No composer is switched on here, so the presses take the tweet sheet and its own events.
    press(scene_->mTwi);
    clock_->advance(500);
    social().send(SocialSharing::TWEET_FINISHED);
    EXPECT_EQ(bubbles(), Names{msg("sharetotwi_success")});
    clock_->advance(3000);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());

    press(scene_->mTwi);
    clock_->advance(500);
    social().fail(SocialSharing::TWEET_FAILED, "no connection");
    // A listener left over from the first share would react as well; the single bubble shows that
    // only the present share answers. The service's error text is not shown to the user.
    EXPECT_EQ(bubbles(), Names{msg("sharetotwi_fail")});
    clock_->advance(3000);
    EXPECT_TRUE(allEnabled());

    press(scene_->mTwi);
    clock_->advance(500);
    social().send(SocialSharing::TWEET_CANCELLED);
    // A cancel has no notice, so the buttons are back without any advance of the clock.
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
    EXPECT_EQ(social().callNames(),
              (Names{"initFacebook", "showTweetSheet", "showTweetSheet", "showTweetSheet"}));
    // Each share heard its own outcome once and listens no more.
    EXPECT_FALSE(social().listens(SocialSharing::TWEET_FINISHED));
}

struct ComposerOutcome {
    const char* name;
    const char* event;
    bool notice;  // "genericshared_msg" for 3000 ms, else the buttons at once
};

class TwitterComposerTest : public ShareFixture,
                            public ::testing::WithParamInterface<ComposerOutcome> {};

TEST_P(TwitterComposerTest, TheComposerReportsThroughTheShareEvents) {
    social().twitterComposer = true;
    openIdle();
    press(scene_->mTwi);
    clock_->advance(500);
    // This event comes before the end and is no outcome: the buttons must stay locked until a
    // finish or a cancel follows.
    social().send(SocialSharing::SHARE_MESSAGE_SHARED);
    EXPECT_TRUE(noneEnabled());
    social().send(GetParam().event);
    if (GetParam().notice) {
        EXPECT_EQ(bubbles(), Names{msg("genericshared_msg")});
        // The notice keeps the buttons locked, so they return after its 3000 ms and not with the
        // event.
        EXPECT_TRUE(noneEnabled());
        clock_->advance(3000);
    }
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
    // Both families are checked because a Twitter share can report through either, depending on
    // the sheet; whichever was used, nothing may remain.
    for (const char* type : SocialSharing::SHARE_EVENTS) EXPECT_FALSE(social().listens(type));
    for (const char* type : SocialSharing::TWEET_SHEET_EVENTS) EXPECT_FALSE(social().listens(type));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TwitterComposerTest,
    ::testing::Values(ComposerOutcome{"Finished", SocialSharing::SHARE_FINISHED, true},
                      ComposerOutcome{"Cancelled", SocialSharing::SHARE_CANCELLED, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Facebook

TEST_F(SaveShareAirTest, FacebookWithoutLoginAsksForOneAndACancelGivesTheButtonsBack) {
    openIdle();
    press(scene_->mFb);
    EXPECT_EQ(bubbles(), Names{msg("sharetofb_start")});
    clock_->advance(500);
    // At 500 ms the start bubble gives way to the login notice; the exact list shows that the two
    // do not stand together.
    EXPECT_EQ(bubbles(), Names{msg("sharetofb_auth")});
    ASSERT_EQ(social().callNames(), (Names{"initFacebook", "facebookLogin"}));
    // The permissions go out as one string joined by a comma.
    EXPECT_EQ(social().calls.back().texts, Names{"user_photos,friends_photos"});
    EXPECT_TRUE(noneEnabled());

    social().send(SocialSharing::FB_LOGIN_CANCELLED);
    EXPECT_EQ(bubbles(), Names{"Please, don't cancel Facebook login"});
    // After a cancelled login the buttons are enabled at once, while the notice still stands for
    // its 3000 ms. A Twitter outcome gives them back only after its notice.
    EXPECT_TRUE(allEnabled());
    clock_->advance(2999);
    EXPECT_EQ(bubbles().size(), 1u);
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());
    // A cancel ends the operation. If it kept listening, a login made elsewhere later would start
    // a share nobody asked for.
    EXPECT_FALSE(social().listens(SocialSharing::FB_LOGGED_IN));
}

TEST_F(SaveShareAirTest, AFailedLoginShowsThePostingError) {
    openIdle();
    press(scene_->mFb);
    clock_->advance(500);
    social().fail(SocialSharing::FB_LOGIN_FAILED, "denied");
    // A failed login uses the same fixed text as a failed post; the reason given by the service
    // does not appear.
    EXPECT_EQ(bubbles(), Names{"An error occured when posting to Facebook"});
    EXPECT_TRUE(allEnabled());
}

class FacebookLoginTest : public ShareFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(FacebookLoginTest, ACompletedLoginGoesStraightOnToTheComposerOrThePost) {
    const bool composer = GetParam();
    social().facebookComposer = composer;
    openIdle();
    press(scene_->mFb);
    clock_->advance(500);
    // The flag is set before the event because the scene goes on to the share while it handles it:
    // the call is checked below with no clock advance in between.
    social().loggedIn = true;
    social().send(SocialSharing::FB_LOGGED_IN);
    const auto& call = social().calls.back();
    EXPECT_EQ(call.name, composer ? "showComposer" : "facebookPostPhoto");
    EXPECT_EQ(call.texts.back(), msg("sharetofb_msg") + link());
    EXPECT_EQ(call.picture, App::exportBD.get());
    // The login notice must be gone on both roads. A composer shows its own window, so no bubble
    // is left; a direct post reports success as soon as it is handed over.
    EXPECT_EQ(bubbles(), composer ? Names{} : Names{msg("sharetofb_success")});
    // Logging in is no outcome: the operation still listens.
    EXPECT_TRUE(social().listens(SocialSharing::FB_REQUEST_RESPONSE));
}

INSTANTIATE_TEST_SUITE_P(Roads, FacebookLoginTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Composer" : "Post"; });

TEST_F(SaveShareAirTest, APostGivesTheButtonsBackAtOnceAndTheAnswerASecondNotice) {
    social().loggedIn = true;
    openIdle();
    press(scene_->mFb);
    clock_->advance(500);
    EXPECT_EQ(social().callNames().back(), "facebookPostPhoto");
    // A direct post opens no window that the user must close, so the buttons come back without
    // waiting for the answer.
    EXPECT_TRUE(allEnabled());
    EXPECT_EQ(bubbles(), Names{msg("sharetofb_success")});
    // The hand-over notice stands for 5000 ms, longer than the one that follows the answer.
    clock_->advance(4999);
    EXPECT_EQ(bubbles().size(), 1u);
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());

    // The answer comes after the first notice has gone and brings up the same text again, this
    // time for 4000 ms.
    social().respond(R"({"id":"1","post_id":"2_1"})");
    EXPECT_EQ(bubbles(), Names{msg("sharetofb_success")});
    clock_->advance(3999);
    EXPECT_EQ(bubbles().size(), 1u);
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
    // The answer is the outcome of the post, so the operation lets go of the service here and not
    // at the hand-over.
    EXPECT_FALSE(social().listens(SocialSharing::FB_REQUEST_RESPONSE));
}

// The hand-over already said "published": a post that fails says so too.
TEST_F(SaveShareAirTest, APostThatFailsSaysSo) {
    social().loggedIn = true;
    openIdle();
    press(scene_->mFb);
    // 500 ms for the start bubble and 5000 for the hand-over notice, so the failure finds no
    // bubble and the one seen below is its own.
    clock_->advance(500 + 5000);
    social().fail(SocialSharing::FB_REQUEST_FAILED, "(#200) permission denied");
    EXPECT_EQ(bubbles(), Names{"An error occured when posting to Facebook"});
    clock_->advance(3000);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
    EXPECT_FALSE(social().listens(SocialSharing::FB_REQUEST_FAILED));
}

TEST_F(SaveShareAirTest, ASecondPostWhileTheFirstAwaitsItsAnswerListensOnce) {
    social().loggedIn = true;
    openIdle();
    for (int i = 0; i < 2; ++i) {
        press(scene_->mFb);
        // Each round waits until the hand-over notice is gone; while it stands, the next press
        // would not get through.
        clock_->advance(500 + 5000);
    }
    EXPECT_EQ(social().callNames(),
              (Names{"initFacebook", "facebookPostPhoto", "facebookPostPhoto"}));
    // One answer while two posts are open must give one bubble. If the second press had added its
    // listeners on top of the first's, the answer would be handled twice.
    social().respond("{}");
    EXPECT_EQ(bubbles(), Names{msg("sharetofb_success")});
}

// A Facebook event and the literal text it must bring up; an empty text means that no bubble
// appears.
struct FacebookOutcome {
    const char* name;
    const char* event;
    const char* notice;  // shown for 3000 ms, or none
};

class FacebookOutcomeTest : public ShareFixture,
                            public ::testing::WithParamInterface<FacebookOutcome> {};

// With the composer open: every Facebook event ends the operation with the
// buttons enabled.
TEST_P(FacebookOutcomeTest, EndsWithItsNoticeAndTheButtonsBack) {
    social().loggedIn = true;
    social().facebookComposer = true;
    openIdle();
    press(scene_->mFb);
    clock_->advance(500);
    ASSERT_EQ(social().callNames().back(), "showComposer");
    EXPECT_TRUE(noneEnabled());
    // fail is used for each event, also for the cancel and the finish, so an error text that comes
    // along must not turn those into failures.
    social().fail(GetParam().event, "an error");
    // An empty notice has to become an empty list; a list holding one empty string would not equal
    // it.
    EXPECT_EQ(bubbles(), *GetParam().notice ? Names{GetParam().notice} : Names{});
    EXPECT_TRUE(allEnabled());
    // The composer can report through the Facebook events or through the share events, so
    // whichever ends the operation must remove both sets.
    for (const char* type : SocialSharing::FACEBOOK_EVENTS) EXPECT_FALSE(social().listens(type));
    for (const char* type : SocialSharing::SHARE_EVENTS) EXPECT_FALSE(social().listens(type));
}

INSTANTIATE_TEST_SUITE_P(
    Events, FacebookOutcomeTest,
    ::testing::Values(FacebookOutcome{"DialogCancelled", SocialSharing::FB_DIALOG_CANCELLED, ""},
                      FacebookOutcome{"DialogFailed", SocialSharing::FB_DIALOG_FAILED,
                                      "An error occured when posting to Facebook"},
                      FacebookOutcome{"DialogFinished", SocialSharing::FB_DIALOG_FINISHED, ""},
                      FacebookOutcome{"RequestFailed", SocialSharing::FB_REQUEST_FAILED,
                                      "An error occured when posting to Facebook"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveShareAirTest, LoggingOutIsNoOutcome) {
    social().loggedIn = true;
    social().facebookComposer = true;
    openIdle();
    press(scene_->mFb);
    clock_->advance(500);
    social().send(SocialSharing::FB_LOGGED_OUT);
    // Logging out gives the buttons back but leaves the listeners, because the composer may still
    // be open and can yet report.
    EXPECT_TRUE(allEnabled());
    EXPECT_TRUE(social().listens(SocialSharing::FB_DIALOG_FINISHED));
    // The share can still finish after the logout: it shows the general notice and only now lets
    // go of the service.
    social().send(SocialSharing::SHARE_FINISHED);
    EXPECT_EQ(bubbles(), Names{msg("genericshared_msg")});
    EXPECT_FALSE(social().listens(SocialSharing::FB_DIALOG_FINISHED));
}

TEST_F(SaveShareAirTest, BackWhileAPostAwaitsItsAnswerLeavesNothingListening) {
    social().loggedIn = true;
    openIdle();
    press(scene_->mFb);
    clock_->advance(500 + 5000);
    // Confirms that there is something to remove; without it the checks after Back would pass on a
    // scene that had stopped listening earlier.
    EXPECT_TRUE(social().listens(SocialSharing::FB_REQUEST_RESPONSE));
    pressBack();
    ASSERT_EQ(completions_, 1);
    for (const char* type : SocialSharing::FACEBOOK_EVENTS) EXPECT_FALSE(social().listens(type));

    // The main menu's Facebook road logs in later; the closed scene hears none
    // of it.
    const std::size_t calls = social().calls.size();
    // A scene still listening would take this login as its own and go on to a post, which would
    // raise the number of calls.
    social().send(SocialSharing::FB_LOGGED_IN);
    social().respond(R"({"data":[]})");
    // Longer than the longest notice and the start delay together, so a timer left running would
    // have fired by now.
    clock_->advance(10000);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_EQ(social().calls.size(), calls);
    EXPECT_EQ(completions_, 1);
}

// ---- mail

struct MailOutcome {
    const char* name;
    const char* event;
    const char* error;
    const char* logLine;
    const char* bubble;  // the key shown, or none
    double shownMs;
};

class MailOutcomeTest : public ShareFixture, public ::testing::WithParamInterface<MailOutcome> {};

TEST_P(MailOutcomeTest, ReportsAndGivesTheButtonsBack) {
    const MailOutcome& c = GetParam();
    openIdle();
    press(scene_->mEm);
    clock_->advance(500);
    // Emptied here because the check below compares the whole console; lines from the opening or
    // the press would break it.
    console_.clear();
    if (*c.error) {
        social().fail(c.event, c.error);
    } else {
        social().send(c.event);
    }
    // On failure the service's reason is joined directly to the prefix, so it reaches the console
    // though the user sees only a general notice.
    EXPECT_EQ(console_, Names{c.logLine});
    // The buttons are back with the event itself, even in the cases where a notice follows.
    EXPECT_TRUE(allEnabled());
    for (const char* type : SocialSharing::MAIL_EVENTS) EXPECT_FALSE(social().listens(type));
    if (!*c.bubble) {
        EXPECT_TRUE(bubbles().empty());
        return;
    }
    EXPECT_EQ(bubbles(), Names{msg(c.bubble)});
    // For a sent mail this is 2499 ms with the bubble still up, and 1 more removes it at 2500.
    clock_->advance(c.shownMs - 1);
    EXPECT_EQ(bubbles().size(), 1u);
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
}

// A failed mail shows the same internet notice as a press without network, whatever the reason
// was. Cancelled and saved drafts leave only a console line.
INSTANTIATE_TEST_SUITE_P(
    Events, MailOutcomeTest,
    ::testing::Values(MailOutcome{"Cancelled", SocialSharing::MAIL_CANCELLED, "", "Mail canceled.",
                                  "", 0},
                      MailOutcome{"Saved", SocialSharing::MAIL_SAVED, "", "Mail saved.", "", 0},
                      MailOutcome{"Failed", SocialSharing::MAIL_FAILED, "no route",
                                  "Mail failed:no route", "checkinternet", 3000},
                      MailOutcome{"Sent", SocialSharing::MAIL_SENT, "", "Mail sent!",
                                  "sharetoemail_success", 2500}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- albums

TEST_F(SaveShareAirTest, TheAlbumsKeepTheStartBubbleUntilThePictureIsStored) {
    openIdle();
    press(scene_->mToGallery);
    EXPECT_EQ(bubbles(), Names{msg("sharetoroll_start")});
    clock_->advance(499);
    // Still the start bubble at 499 ms. Unlike the other shares, the save has no moment without a
    // bubble: success takes its place directly.
    EXPECT_EQ(bubbles(), Names{msg("sharetoroll_start")});
    // The albums write on the turn after the action.
    clock_->advance(1);
    EXPECT_EQ(bubbles(), Names{msg("sharetoroll_success")});
    EXPECT_FALSE(scene_->success()->textField()->bold());
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures_ / "Quorvel")) {
        EXPECT_EQ(entry.path().extension(), ".png");
        ++pictures;
    }
    // One press stores one file; a second would mean that the save had run twice.
    EXPECT_EQ(pictures, 1);
    // The success bubble stands for 2000 ms and keeps the buttons locked to the end, so a second
    // save cannot start under it.
    clock_->advance(1999);
    EXPECT_TRUE(noneEnabled());
    clock_->advance(1);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());

    // The same scene saves again.
    press(scene_->mToGallery);
    clock_->advance(500);
    // Lets the work queued for the next turn run, since the result is read directly afterwards.
    clock_->flush();
    EXPECT_EQ(bubbles(), Names{msg("sharetoroll_success")});
}

TEST_F(SaveShareAirTest, AFailedSaveSaysSoAndKeepsThePictureForAnotherTry) {
    // A file where the albums folder should be: the folder cannot be made.
    std::filesystem::create_directories(pictures_);
    { std::ofstream(pictures_ / "Quorvel") << "in the way"; }
    // A second owner of the picture, kept to check later that the scene still offers the same
    // object and not a replacement.
    const auto picture = App::exportBD;
    openIdle();
    press(scene_->mToGallery);
    clock_->advance(500);
    clock_->flush();
    EXPECT_EQ(bubbles(), Names{msg("sharetoroll_fail")});
    EXPECT_TRUE(noneEnabled());
    // The failure notice stands for 3000 ms, against 2000 for success.
    clock_->advance(3000);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(allEnabled());
    EXPECT_EQ(App::exportBD, picture);
    // The picture must stay usable, because the next press saves it again; freeing it belongs to
    // Back.
    EXPECT_FALSE(App::exportBD->disposed());

    // Once the way is clear the next try succeeds.
    std::filesystem::remove(pictures_ / "Quorvel");
    // The same button on the same scene: the failed attempt may leave no state behind that blocks
    // or changes the next one.
    press(scene_->mToGallery);
    clock_->advance(500);
    clock_->flush();
    EXPECT_EQ(bubbles(), Names{msg("sharetoroll_success")});
}

// ---- closing

TEST_F(SaveShareAirTest, BackFreesThePictureAndCompletesOnce) {
    openIdle();
    // Keeps the object alive past the scene's release, so that the test can ask whether it was
    // disposed and not merely dropped.
    const auto picture = App::exportBD;
    pressBack();
    EXPECT_EQ(completions_, 1);
    EXPECT_FALSE(App::exportBD);
    EXPECT_TRUE(picture->disposed());
    EXPECT_TRUE(scene_->closed());
    EXPECT_EQ(scene_->numChildren(), 0);
    // A second "back" changes nothing.
    scene_->dispatchEvent(Scene::BACK, {}, true);
    clock_->advance(5000);
    EXPECT_EQ(completions_, 1);
}

TEST_F(SaveShareAirTest, BackAfterAnAlbumsSaveReleasesTheSuccessBubble) {
    openIdle();
    press(scene_->mToGallery);
    clock_->advance(500);
    clock_->flush();
    // Waits out the success bubble, because until then it blocks Back.
    clock_->advance(2000);
    ASSERT_TRUE(allEnabled());
    pressBack();
    EXPECT_EQ(completions_, 1);
    // The scene keeps the bubble object after it has left the screen; closing must drop that too.
    EXPECT_FALSE(scene_->success());
    EXPECT_TRUE(bubbles().empty());
}

// Back cannot be pressed through a bubble; a "back" sent anyway (as by the
// app being torn down) still leaves no bubble and no timer behind.
TEST_F(SaveShareAirTest, ABackSentDuringAPressLeavesNothingBehind) {
    openIdle();
    press(scene_->mTwi);
    // Goes round the modal bubble by sending the event to the scene, with the 500 ms start timer
    // still running.
    scene_->dispatchEvent(Scene::BACK, {}, true);
    EXPECT_EQ(completions_, 1);
    EXPECT_TRUE(bubbles().empty());
    clock_->advance(5000);
    // The timer would have opened the tweet sheet at 500 ms. With only the opening's call in the
    // list, closing must have stopped it.
    EXPECT_EQ(social().callNames(), Names{"initFacebook"});
    EXPECT_TRUE(bubbles().empty());
}

// ---- services this platform lacks

TEST_F(SaveShareAirTest, WithoutTheSharingServiceOnlyTheAlbumsButtonIsOffered) {
    social().supported = false;
    openIdle();
    // The order is that of the column: albums, Twitter, Facebook, mail. Saving to the albums does
    // not need the sharing service, so it stays.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
    press(scene_->mTwi);
    EXPECT_TRUE(bubbles().empty());
    // Nor does a press that reaches it some other way.
    scene_->mEm->dispatchEvent(display::events::TRIGGERED, {}, true);
    EXPECT_TRUE(bubbles().empty());
    press(scene_->mToGallery);
    clock_->advance(500);
    clock_->flush();
    clock_->advance(2000);
    // Coming back, the unsupported ones stay disabled.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
}

// Four abilities of the service and the button states they lead to, in column order. The albums
// entry is true in each row, as none of the abilities concerns it.
struct MissingPart {
    const char* name;
    bool twitterComposer, tweetSheet, facebook, mail;
    std::vector<bool> enabled;
};

class MissingPartTest : public ShareFixture, public ::testing::WithParamInterface<MissingPart> {};

TEST_P(MissingPartTest, ItsButtonStaysDisabled) {
    const MissingPart& c = GetParam();
    // Set before openIdle(), since the scene settles which buttons it offers while it opens.
    social().twitterComposer = c.twitterComposer;
    social().tweetSheetSupported = c.tweetSheet;
    social().facebookSupported = c.facebook;
    social().mailSupported = c.mail;
    openIdle();
    EXPECT_EQ(enabled(), c.enabled);
}

// Twitter needs one of its two ways: without composer and sheet it is off, and the composer alone
// is enough to keep it on. Facebook and mail each depend on their own flag and leave the others
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Parts, MissingPartTest,
    ::testing::Values(
        MissingPart{"NoTweetSheet", false, false, true, true, {true, false, true, true}},
        MissingPart{"ComposerOnlyForTwitter", true, false, true, true, {true, true, true, true}},
        MissingPart{"NoFacebook", false, true, false, true, {true, true, false, true}},
        MissingPart{"NoMail", false, true, true, false, {true, true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
