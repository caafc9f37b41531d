/*
 * Runs the whole app inside a test process, with time moving only when a test advances the clock.
 * launch() selects a device profile, builds a native stage with GPU layers and then the app on top
 * of it; the layers' context callback records each level asked for and throws for those in
 * `failing`. Fatal start-up errors land in `fatal` with their time. Much of the state touched is
 * process-wide, so constructor and destructor both put it back, and two harnesses must not live at
 * once.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App.h"
#include "Constants.h"
#include "QuorvelAir.h"
#include "controllers/AppSaveState.h"
#include "device/CrossPromotion.h"
#include "device/LocalNotifications.h"
#include "device/NetworkInfo.h"
#include "device/RatePrompt.h"
#include "display/NativeStage.h"
#include "runtime/AppFolder.h"
#include "runtime/Capabilities.h"
#include "runtime/GuiApplication.h"
#include "runtime/ManualClock.h"
#include "support/FakeDialogs.h"
#include "support/TempDataFolder.h"
#include "support/TestPaths.h"
#include "utils/Analytics.h"

namespace shell_test {

struct FakeRatePrompt : device::RatePrompt {
    FakeRatePrompt() : device::RatePrompt(nullptr) {}
    void configure(Config c) override { configured = c; }
    void logLaunch() override { ++launches; }
    void logEvent() override { ++events; }
    Config configured;
    int launches = 0;
    int events = 0;
};

struct FakePromotion : device::CrossPromotion {
    // Not recorded, so `calls` holds just the requests that follow the set-up.
    void configure(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}
    void preload(const std::string& p) override { calls.push_back("preload " + p); }
    void show(const std::string& p) override { calls.push_back("show " + p); }
    void registerForPush() override { calls.push_back("push"); }
    void reportAppOpen() override { calls.push_back("open"); }
    std::vector<std::string> calls;
};

struct FakeNotifications : device::LocalNotifications {
    FakeNotifications() : device::LocalNotifications([](const device::Notification&) {}) {}
    // `calls` keeps the codes of all notifications in order, while `last` keeps the content of the
    // latest one alone.
    void notifyUser(const std::string& code, const device::Notification& n) override {
        calls.push_back("notify " + code);
        last = n;
    }
    void cancelAll() override { calls.push_back("cancelAll"); }
    std::vector<std::string> calls;
    device::Notification last;
};

struct FakeNetwork : device::NetworkInfo {
    bool isSupported() const override { return true; }
    bool reachable() const override { return online; }
    bool online = true;
};

// The app started as on a device, headless: a manual clock, a temporary
// data folder, the real assets, and a GPU layer whose contexts are null (the
// display then draws nothing) or fail for chosen feature levels.
class ShellHarness {
  public:
    ShellHarness() {
        runtime::ensureGuiApplication();
        // Read before set() replaces it, or the destructor would put the test folder back instead
        // of the earlier one.
        previousAssets_ = runtime::AppFolder::path();
        runtime::AppFolder::set(testing_support::assetsDir());
        reset();
    }
    ~ShellHarness() {
        // The app was built on a reference to the native stage, so it goes first. The statics are
        // reset after both are gone.
        air.reset();
        nativeStage.reset();
        reset();
        runtime::AppFolder::set(previousAssets_);
        runtime::Capabilities::setProfile(runtime::Capabilities::defaultProfile());
        Constants::initPlatform();
    }

    // Launches on `profile`; `layers` 0 gives a stage without a GPU layer.
    void launch(const std::string& profile = "phone", int layers = 1) {
        EXPECT_TRUE(runtime::Capabilities::selectProfile(profile)) << profile;
        Constants::initPlatform();
        const auto& p = runtime::Capabilities::profile();
        nativeStage = std::make_unique<display::NativeStage>(p.screenWidth, p.screenHeight);
        for (int i = 0; i < layers; ++i) {
            nativeStage->gpuLayers().push_back(
                std::make_shared<gpu::GpuLayer>(nullptr, [this](gpu::FeatureLevel level, QWindow*) {
                    // Noted before the throw, so refused levels appear in `tried` too.
                    tried.push_back(level);
                    if (failing.count(level)) {
                        throw gpu::GpuError("no context of level " + gpu::featureLevelName(level));
                    }
                    if (realGpu) return gpu::Context3D::create(level);
                    // Null without a throw counts as success: start-up goes on with this level,
                    // and nothing is drawn.
                    return std::unique_ptr<gpu::Context3D>();
                }));
        }
        air = std::make_unique<QuorvelAir>(*nativeStage, [this](const std::invalid_argument& e) {
            fatal.push_back(e.what());
            fatalAt = clock->now();
        });
    }

    // Runs the clock until the main menu stands (at most 10 s).
    void untilMenu() {
        // 1000 steps of 10 ms make the 10 s; the loop ends at the first step that finds the menu.
        // A failed ASSERT leaves this function only, and the calling test runs on.
        for (int i = 0; i < 1000 && !(app() && app()->mainMenu()); ++i) clock->advance(10);
        ASSERT_TRUE(app() && app()->mainMenu()) << "the menu never came";
    }
    // The app closed and opened again: same stores on disk, nothing in memory.
    void relaunch(const std::string& profile = "phone") {
        // `data` stays, so the files survive. The clock, `failing`, `tried` and `fatal` are not
        // cleared either: levels tried after a relaunch are appended to the earlier ones.
        air.reset();
        nativeStage.reset();
        reset();
        data.newRun();
        launch(profile);
    }

    // Not owned by the caller, and null until the app exists; a pointer kept across relaunch()
    // dangles.
    App* app() const { return air ? air->app().get() : nullptr; }

    // A tap at a point of the logical stage.
    void tap(double x, double y) {
        display::Display* d = air->display();
        // Screen pixels per logical unit, for both axes: a 640 wide viewport over a 320 wide stage
        // gives 2, so a tap at (100, 50) goes down at (200, 100). The display must exist by now.
        const double f = d->viewPort().width / d->stage().stageWidth();
        d->pointerDown(x * f, y * f);
        d->pointerUp(x * f, y * f);
    }
    void tapCentre(const display::DisplayObject& object) {
        const raster::Rect r = object.getBounds(nullptr);
        tap(r.x + r.width / 2, r.y + r.height / 2);
    }

    // Declared ahead of the stage and the app, so the clock, the data folder and the dialogs
    // outlive them.
    runtime::ManualClock::Scope clock;
    testing_support::TempDataFolder data;
    device::Dialogs::Factory::Scope dialogs{
        [] { return std::make_unique<testing_support::FakeDialogs>(); }};
    std::unique_ptr<display::NativeStage> nativeStage;
    std::unique_ptr<QuorvelAir> air;
    std::set<gpu::FeatureLevel> failing;
    // Real headless contexts instead of null ones: the display then draws
    // and the editor and the export can run their effects.
    bool realGpu = false;
    std::vector<gpu::FeatureLevel> tried;
    std::vector<std::string> fatal;
    // Stays -1 as long as no fatal error was reported.
    double fatalAt = -1;

  private:
    static void reset() {
        AppSaveState::resetForTesting();
        Analytics::resetForTesting();
        App::setAssets(nullptr);
        Constants::init(320, 480);
        // Written after init(), so these values hold whatever init() leaves in them.
        Constants::INTERFACE_SCALE = 2;
        Constants::ANDR_SCALE = 1;
        Constants::USER_ID.clear();
    }
    std::filesystem::path previousAssets_;
};

}  // namespace shell_test
