/*
 * Launches the whole app in a shell harness with a hand-driven clock and checks the main menu:
 * launch counting, button layout and growth, scene changes, activation events and logging. Tests
 * that look at device services create Services before launching, because the app gets its fakes
 * from the factories installed there. Events are then sent by tapping buttons or dispatching on
 * the NativeApplication singleton, and results are read from the app, the fakes and the local
 * store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShellHarness.h"
#include "runtime/Console.h"
#include "runtime/NativeApplication.h"
#include "scenes/InfoScreen.h"
#include "utils/AnimTimer.h"
#include "utils/Utils.h"

using shell_test::FakeNetwork;
using shell_test::FakeNotifications;
using shell_test::FakePromotion;
using shell_test::FakeRatePrompt;
using shell_test::ShellHarness;

namespace {

// Returns a reference into the store itself, so tests can change the data in place; they flush the
// store afterwards so that the next launch sees the change.
runtime::Object& mainStore() {
    return runtime::LocalStore::getLocal("quorvelfbapp")->data();
}

// Installs fakes for the device services the menu uses and keeps a view of
// the ones the app made.
struct Services {
    // Each factory hands ownership to its caller and keeps a plain pointer. A relaunch makes new
    // services, so the pointer then shows the newest one and its counters start again. The lambdas
    // hold this, so the struct has to stay where it was built.
    device::RatePrompt::Factory::Scope rate{[this] {
        auto p = std::make_unique<FakeRatePrompt>();
        ratePrompt = p.get();
        return p;
    }};
    device::CrossPromotion::Factory::Scope promo{[this] {
        auto p = std::make_unique<FakePromotion>();
        promotion = p.get();
        return p;
    }};
    device::LocalNotifications::Factory::Scope notes{[this] {
        auto p = std::make_unique<FakeNotifications>();
        notifications = p.get();
        return p;
    }};
    device::NetworkInfo::Factory::Scope network{[] { return std::make_unique<FakeNetwork>(); }};
    // Null until the app asks for the service, which is why a test may assert on the pointer
    // before using it.
    FakeRatePrompt* ratePrompt = nullptr;
    FakePromotion* promotion = nullptr;
    FakeNotifications* notifications = nullptr;
};

// Passing false asks whether all four buttons are disabled, which is stricter than allEnabled(app,
// true) being false: a half-disabled menu fails both.
bool allEnabled(const App& app, bool enabled) {
    for (const auto& b :
         {app.cameraButton(), app.galleryButton(), app.facebookButton(), app.infoButton()}) {
        if (b->enabled() != enabled) return false;
    }
    return true;
}

}  // namespace

TEST(App, FirstThenLaterLaunchesCountInTheMainStore) {
    ShellHarness h;
    Services s;
    h.launch();
    h.untilMenu();
    EXPECT_TRUE(mainStore()["FirstTime"].toBool());
    EXPECT_EQ(mainStore()["nlaunch"].toInt(), 1);
    const double first = mainStore()["lastlaunch"].toNumber();
    // The value is a time in milliseconds; a time in seconds, around 1.7e9, or a zero would fail.
    EXPECT_GT(first, 1.6e12);
    EXPECT_EQ(mainStore()["currentUserID"].toString().size(), 20u);
    EXPECT_EQ(s.ratePrompt->launches, 1);
    EXPECT_EQ(s.ratePrompt->events, 1);  // counted at the first menu build
    EXPECT_EQ(s.ratePrompt->configured.title, "Rate Quorvel");
    EXPECT_EQ(s.ratePrompt->configured.usesUntilPrompt, 12);

    h.relaunch();
    h.untilMenu();
    h.relaunch();
    h.untilMenu();
    EXPECT_EQ(h.app()->nLaunch(), 3);
    EXPECT_EQ(mainStore()["nlaunch"].toInt(), 3);
    // Later launches raise the count but leave this time at the first launch's value.
    EXPECT_DOUBLE_EQ(mainStore()["lastlaunch"].toNumber(), first);
    EXPECT_EQ(s.ratePrompt->events, 0);  // the new prompt of the third run counts none

    // With the count gone from the store, the next launch starts over at 1 although the other
    // entries are still there.
    mainStore().erase("nlaunch");
    runtime::LocalStore::getLocal("quorvelfbapp")->flush();
    h.relaunch();
    h.untilMenu();
    EXPECT_EQ(h.app()->nLaunch(), 1);

    // Counts no launch could reach: held at the largest one, never wrapped.
    for (const runtime::Value& stored : {runtime::Value(1e30), runtime::Value(2147483647),
                                         runtime::Value(-1e30), runtime::Value(std::nan(""))}) {
        mainStore()["nlaunch"] = stored;
        runtime::LocalStore::getLocal("quorvelfbapp")->flush();
        h.relaunch();
        h.untilMenu();
        // NaN > 0 is false, so NaN is expected to restart at 1 just as -1e30 does. 1e30 does not
        // fit an int and 2147483647 has no room for one more, so both stay at the maximum.
        const int expected = stored.toNumber() > 0 ? std::numeric_limits<int>::max() : 1;
        EXPECT_EQ(h.app()->nLaunch(), expected) << stored.toNumber();
    }
}

TEST(App, MenuButtonsStandWhereTheStageSaysAndGrowInTurn) {
    ShellHarness h;
    h.launch();
    h.untilMenu();
    App& app = *h.app();
    // 80-point source buttons on the 320-point stage, ANDR_SCALE 1: half a
    // button between them would reach both edges, so the gaps close to keep
    // 8 points at each edge.
    EXPECT_DOUBLE_EQ(app.cameraButton()->x(), 8);
    // Three 80-point buttons and two 8-point edges leave 320 - 240 - 16 = 64 points, so each gap
    // is 32 and the buttons start at 8, 8 + 112 = 120 and 120 + 112 = 232.
    EXPECT_DOUBLE_EQ(app.galleryButton()->x(), 120);
    EXPECT_DOUBLE_EQ(app.facebookButton()->x(), 232);
    EXPECT_DOUBLE_EQ(app.cameraButton()->y(), 0.65 * 480);
    EXPECT_DOUBLE_EQ(app.infoButton()->x(), 160 + app.infoButton()->upState()->width() / 2);
    EXPECT_DOUBLE_EQ(app.infoButton()->y(), 480 - app.infoButton()->upState()->height() - 20);

    // Just built: the camera has started growing, the last one waits 0.9 s.
    EXPECT_EQ(app.infoButton()->scaleX(), 0);
    // Past the 0.9 s delay, so the last button has begun to grow as well.
    h.clock->advance(1000);
    EXPECT_NE(app.infoButton()->scaleX(), 0);
    h.clock->advance(3000);
    for (const auto& b : {app.cameraButton(), app.galleryButton(), app.facebookButton()}) {
        EXPECT_NEAR(b->scaleX(), Constants::ANDR_SCALE, 1e-9);
        EXPECT_NEAR(b->scaleY(), Constants::ANDR_SCALE, 1e-9);
    }
    // The information button ends at its natural size, while the other three end at ANDR_SCALE.
    EXPECT_NEAR(app.infoButton()->scaleX(), 1, 1e-9);
}

TEST(App, TheInformationSceneAndBackReplayTheGrowth) {
    ShellHarness h;
    h.launch();
    h.untilMenu();
    h.clock->advance(4000);
    App& app = *h.app();
    h.tapCentre(*app.infoButton());
    ASSERT_NE(std::dynamic_pointer_cast<InfoScreen>(app.currentScene()), nullptr);
    EXPECT_TRUE(allEnabled(app, false));
    h.clock->advance(100);
    h.tapCentre(*app.currentScene()->mBackButton);
    EXPECT_EQ(app.currentScene(), nullptr);
    EXPECT_TRUE(allEnabled(app, true));
    EXPECT_EQ(app.cameraButton()->scaleX(), 0);  // growing in again
    h.clock->advance(4000);
    EXPECT_NEAR(app.cameraButton()->scaleX(), 1, 1e-9);
}

TEST(App, BackToTheMenuAsksForPromotionOneTimeInSix) {
    ShellHarness h;
    Services s;
    h.launch();
    h.untilMenu();
    EXPECT_EQ(s.promotion->calls, (std::vector<std::string>{
                                      "preload main_menu", "preload editor_warp", "push", "open"}));
    // The draw of 0.0 comes second, so the calls it leaves are the ones compared after the loop;
    // 0.5 has to leave none.
    for (double draw : {0.5, 0.0}) {
        // The random source is global, so the earlier one is put back as soon as the Back tap has
        // used the fixed draw.
        auto previous = Utils::setRandomSource([draw] { return draw; });
        s.promotion->calls.clear();
        h.clock->advance(4000);  // the buttons have grown in
        h.tapCentre(*h.app()->infoButton());
        ASSERT_NE(h.app()->currentScene(), nullptr);
        h.tapCentre(*h.app()->currentScene()->mBackButton);
        Utils::setRandomSource(previous);
        EXPECT_EQ(s.promotion->calls.empty(), draw != 0.0) << draw;
    }
    EXPECT_EQ(s.promotion->calls, (std::vector<std::string>{"show main_menu"}));
}

TEST(App, BackgroundAndForegroundDisableAndEnableTheMenu) {
    ShellHarness h;
    h.launch();
    h.untilMenu();
    h.clock->advance(4000);
    auto& native = runtime::NativeApplication::instance();
    native.dispatchEvent(runtime::NativeApplication::DEACTIVATE);
    EXPECT_TRUE(allEnabled(*h.app(), false));
    // Deactivation disables the buttons without hiding them; it is the activation below that
    // restarts the growth from zero.
    EXPECT_NEAR(h.app()->cameraButton()->scaleX(), 1, 1e-9);  // still in place
    native.dispatchEvent(runtime::NativeApplication::ACTIVATE);
    EXPECT_TRUE(allEnabled(*h.app(), true));
    EXPECT_EQ(h.app()->cameraButton()->scaleX(), 0);
}

TEST(App, TheReminderMovesAtTheFirstActivationOnAMobileDeviceOnly) {
    for (const char* profile : {"iphone4", "phone"}) {
        // A new harness and new fakes for each profile, so the recorded calls start empty both
        // times.
        ShellHarness h;
        Services s;
        h.launch(profile);
        h.untilMenu();
        ASSERT_NE(s.notifications, nullptr);
        EXPECT_EQ(s.notifications->calls,
                  (std::vector<std::string>{"notify NOTIFICATION_CODE_001"}));
        EXPECT_EQ(s.notifications->last.title, "How about time off to have fun?");
        EXPECT_EQ(s.notifications->last.numberAnnotation, 1);
        auto& native = runtime::NativeApplication::instance();
        native.dispatchEvent(runtime::NativeApplication::ACTIVATE);
        // The second activation must add nothing: on "iphone4" the expected list holds a single
        // cancelAll and one new notify, on "phone" just the notify from the launch.
        native.dispatchEvent(runtime::NativeApplication::ACTIVATE);
        const bool mobile = std::string(profile) == "iphone4";
        std::vector<std::string> expected{"notify NOTIFICATION_CODE_001"};
        if (mobile) {
            expected.push_back("cancelAll");
            expected.push_back("notify NOTIFICATION_CODE_001");
        }
        EXPECT_EQ(s.notifications->calls, expected) << profile;
        EXPECT_EQ(s.ratePrompt->launches, mobile ? 2 : 1) << profile;
    }
}

TEST(App, FailedContentAndInvokeArgumentsGoToTheDebugLog) {
    ShellHarness h;
    Services s;
    h.launch();
    h.untilMenu();
    std::vector<std::string> lines;
    // Installed after the menu is up, so startup output stays out of lines. The sink refers to a
    // local vector, so the previous one is restored before the test ends.
    auto previous = runtime::Console::setSink([&](const std::string& l) { lines.push_back(l); });
    s.promotion->dispatchEvent(device::CrossPromotion::CONTENT_FAILED,
                               device::CrossPromotion::Content{"main_menu", "no fill"});
    runtime::NativeApplication::instance().dispatchEvent(
        runtime::NativeApplication::INVOKE, std::vector<std::string>{"quorvel://a", "b"});
    // An invocation without arguments logs nothing: three events give two lines.
    runtime::NativeApplication::instance().dispatchEvent(runtime::NativeApplication::INVOKE,
                                                         std::vector<std::string>{});
    runtime::Console::setSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"ContentFailed:main_menu=no fill",
                                               "Custom URL Invoked: quorvel://a,b"}));
}

TEST(App, BusyIndicatorAndCover) {
    ShellHarness h;
    h.launch();
    h.untilMenu();
    App& app = *h.app();
    app.addBgShare();
    app.addLoading();
    EXPECT_EQ(app.busyIndicator()->t->text(), "Action!");
    // The last child is drawn on top, so the indicator stands above the cover added before it.
    EXPECT_EQ(app.getChildIndex(app.busyIndicator().get()), app.numChildren() - 1);
    EXPECT_DOUBLE_EQ(app.busyIndicator()->x(), 160);
    EXPECT_DOUBLE_EQ(app.cover()->width(), 320);
    app.removeLoading();
    app.removeBgShare();
    // Removing a cover that is already gone must do no harm.
    app.removeBgShare();
    EXPECT_EQ(app.cover(), nullptr);
    // Unlike the cover, the indicator object is kept after removal and is just taken off its
    // parent.
    EXPECT_EQ(app.busyIndicator()->parent(), nullptr);
}
