/*
 * Drives the display's frame loop with a hand-moved clock and no GPU context, and checks when
 * frames run. Each test lets the loop settle into sleep or run for a while, then makes a change
 * through the stage, the juggler or a listener and counts frames. The clock moves only inside
 * run(), so nothing happens between two calls. Waiting longer than LINGER_MS after the last change
 * is what lets the loop fall asleep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Quad.h"
#include "runtime/ManualClock.h"
#include "tween/Tween.h"

using namespace display;

// The frame loop without a GPU: when it runs and when it sleeps.
namespace {

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { display_.start(); }

    // Runs the clock in steps of 10 ms.
    void run(double ms) {
        // A length that isn't a multiple of 10 is rounded up: run(25) advances the clock by 30 ms.
        for (double t = 0; t < ms; t += 10) clock_->advance(10);
    }

    // Declared before the display so that the manual clock is in place when the display is built
    // and is still there when it is destroyed.
    runtime::ManualClock::Scope clock_;
    Display display_{nullptr, 320, 480};
};

}  // namespace

TEST_F(FrameLoopTest, AnIdleStageSleepsWithNothingScheduled) {
    display_.stage().addChild(std::make_shared<Quad>(10, 10));
    run(Display::LINGER_MS + 100);
    const auto frames = display_.framesRun();
    EXPECT_FALSE(display_.isAwake());
    // Asleep means that no timer is left at all, not that a slower one is ticking.
    EXPECT_EQ(clock_->pending(), 0u);
    run(60000);
    EXPECT_EQ(display_.framesRun(), frames);
    // Sleeping is not stopping: the loop stays started and can be woken.
    EXPECT_TRUE(display_.isStarted());
}

TEST_F(FrameLoopTest, ADelayedCallWakesTheLoopFiresOnTimeAndLetsItSleepAgain) {
    run(Display::LINGER_MS + 100);
    double firedAt = -1;
    const double from = clock_->now();
    // The delay is in seconds while the clock counts milliseconds, hence 0.25 here and 250 below.
    display_.juggler().delayedCall([&] { firedAt = clock_->now(); }, 0.25);
    EXPECT_TRUE(display_.isAwake());
    run(250 + Display::LINGER_MS + 100);
    // Frame time counts from the slot the loop woke at: within one frame.
    EXPECT_GE(firedAt - from, 250 - Display::FRAME_MS);
    EXPECT_LE(firedAt - from, 250 + Display::FRAME_MS);
    EXPECT_FALSE(display_.isAwake());
}

TEST_F(FrameLoopTest, AWokenFrameAdvancesByOneFrameOnTheGrid) {
    run(5000);
    std::vector<double> elapsed, at;
    // Adding this listener is enough to wake the loop, with nothing else changed.
    display_.stage().addEventListener(events::ENTER_FRAME, [&](runtime::Event& e) {
        elapsed.push_back(e.dataAs<double>());
        at.push_back(clock_->now());
    });
    EXPECT_TRUE(display_.isAwake());
    run(100);
    ASSERT_GE(elapsed.size(), 5u);
    // The first frame after the sleep reports one frame's time too, not the seconds slept through.
    for (double s : elapsed) EXPECT_NEAR(s, 1.0 / 60, 1e-6);
    // On the same grid as the frames before the sleep.
    for (double t : at) {
        // Frame times are whole multiples of FRAME_MS, though run() moves in steps of 10 ms: the
        // clock shows the time a timer was due while its callback runs.
        const double slot = t / Display::FRAME_MS;
        EXPECT_NEAR(slot, std::round(slot), 1e-6) << t;
    }
}

TEST_F(FrameLoopTest, AnEnterFrameListenerKeepsFramesComingUntilItGoes) {
    run(500);
    int calls = 0;
    auto quad = std::make_shared<Quad>(10, 10);
    display_.stage().addChild(quad);
    // Passing the fixture as owner gives removeEventListener a key to find the lambda by.
    quad->addEventListener(events::ENTER_FRAME, this, [&](runtime::Event&) { ++calls; });
    run(1000);
    EXPECT_NEAR(calls, 60, 1);
    quad->removeEventListener(events::ENTER_FRAME, this);
    run(100);
    const int after = calls;
    run(Display::LINGER_MS + 100);
    EXPECT_EQ(calls, after);
    EXPECT_FALSE(display_.isAwake());
}

TEST_F(FrameLoopTest, ATweenRunsEveryFrameAndTheLoopSleepsWhenItEnds) {
    auto quad = std::make_shared<Quad>(10, 10);
    display_.stage().addChild(quad);
    run(Display::LINGER_MS + 100);
    const auto before = display_.framesRun();
    auto tween = std::make_shared<tween::Tween>(quad, 0.5);
    tween->moveTo(*quad, 100, 0);
    display_.juggler().add(tween);
    run(500);
    // Half a second at 60 frames a second is 30 frames; one either way is allowed for where the
    // steps fall.
    EXPECT_NEAR(double(display_.framesRun() - before), 30, 1);
    run(Display::LINGER_MS + 100);
    EXPECT_DOUBLE_EQ(quad->x(), 100);
    EXPECT_FALSE(display_.isAwake());
}

TEST_F(FrameLoopTest, AfterTheLastChangeTheLoopRunsOnForALingerAndThenSleeps) {
    auto quad = std::make_shared<Quad>(10, 10);
    display_.stage().addChild(quad);
    run(Display::LINGER_MS + 100);
    const auto before = display_.framesRun();
    quad->setX(3);
    // Half a linger leaves the loop awake; the full one after it brings the total to one and a
    // half, past the point of sleep.
    run(Display::LINGER_MS / 2);
    EXPECT_TRUE(display_.isAwake());
    run(Display::LINGER_MS);
    EXPECT_FALSE(display_.isAwake());
    EXPECT_NEAR(double(display_.framesRun() - before), Display::LINGER_MS / Display::FRAME_MS, 2);
}

TEST_F(FrameLoopTest, StopEndsTheLoopAndNoChangeWakesIt) {
    auto quad = std::make_shared<Quad>(10, 10);
    display_.stage().addChild(quad);
    run(100);
    display_.stop();
    quad->setX(5);
    // Both the property change and the delayed call would wake a started loop; after stop()
    // neither does.
    display_.juggler().delayedCall([] {}, 0.1);
    EXPECT_FALSE(display_.isAwake());
    const auto frames = display_.framesRun();
    run(1000);
    EXPECT_EQ(display_.framesRun(), frames);
}
