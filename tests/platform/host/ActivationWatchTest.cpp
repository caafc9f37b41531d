#include "host/ActivationWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ManualClock.h"
#include "runtime/NativeApplication.h"

namespace {

using runtime::NativeApplication;

// The watch over a stand-in for the application's state, with the events it
// sends written down.
class ActivationWatchTest : public ::testing::Test {
  protected:
    ActivationWatchTest() {
        for (const char* type : {NativeApplication::ACTIVATE, NativeApplication::DEACTIVATE}) {
            NativeApplication::instance().addEventListener(
                type, this, [this](runtime::Event& e) { heard_.push_back(e.type); });
        }
    }
    ~ActivationWatchTest() override {
        NativeApplication::instance().removeEventListener(NativeApplication::ACTIVATE, this);
        NativeApplication::instance().removeEventListener(NativeApplication::DEACTIVATE, this);
    }

    // The application's state becomes `active`, as Qt would report it.
    void becomes(bool active) {
        active_ = active;
        watch_.changed();
    }

    runtime::ManualClock::Scope clock_;
    bool active_ = false;
    host::ActivationWatch watch_{[this] { return active_; }};
    std::vector<std::string> heard_;
};

TEST_F(ActivationWatchTest, TheAppGoesToTheBackgroundAndComesBackOnceEach) {
    becomes(true);
    clock_->advance(host::ActivationWatch::SETTLE_MS);
    becomes(false);
    clock_->advance(host::ActivationWatch::SETTLE_MS);
    becomes(true);
    clock_->advance(host::ActivationWatch::SETTLE_MS);
    EXPECT_EQ(heard_,
              (std::vector<std::string>{NativeApplication::ACTIVATE, NativeApplication::DEACTIVATE,
                                        NativeApplication::ACTIVATE}));
}

// From the app's window to a dialog over it, the focus passes through no
// window for a moment: that is no trip to the background.
TEST_F(ActivationWatchTest, MovingBetweenTheAppsOwnWindowsSendsNothing) {
    becomes(true);
    clock_->advance(host::ActivationWatch::SETTLE_MS);
    heard_.clear();
    becomes(false);
    clock_->advance(host::ActivationWatch::SETTLE_MS / 5);
    becomes(true);
    clock_->advance(host::ActivationWatch::SETTLE_MS * 4);
    // A change that says nothing new sends nothing either.
    becomes(true);
    clock_->advance(host::ActivationWatch::SETTLE_MS);
    EXPECT_TRUE(heard_.empty());
}

}  // namespace
