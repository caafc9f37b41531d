/*
 * Drives timeouts and repeating timers on a hand-moved clock, so the tests wait for no real time.
 * Each test opens a ManualClock::Scope first, schedules work, then calls advance, which runs what
 * falls due in that span. While a callback runs, now() reads its own due time, which lets handlers
 * record when they fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ManualClock.h"
#include "runtime/Timer.h"

using runtime::Event;
using runtime::ManualClock;
using runtime::Timer;

TEST(ManualClock, FiresDueCallbacksInTimeThenSchedulingOrder) {
    ManualClock::Scope clock;
    std::vector<std::string> order;
    runtime::setTimeout([&] { order.push_back("b@20"); }, 20);
    runtime::setTimeout([&] { order.push_back("a@10"); }, 10);
    runtime::setTimeout([&] { order.push_back("c@20"); }, 20);
    const auto cancelled = runtime::setTimeout([&] { order.push_back("x"); }, 15);
    runtime::clearTimeout(cancelled);
    runtime::callLater([&] {
        // Gives "later@0" although advance(20) is under way, since this callback is due at once.
        // The timeout it sets is therefore due at 0 + 5, ahead of "a@10".
        order.push_back("later@" + std::to_string(int(clock->now())));
        // Scheduled while firing, and still due inside this advance.
        runtime::setTimeout([&] { order.push_back("nested@5"); }, 5);
    });
    EXPECT_TRUE(order.empty());
    clock->advance(20);
    EXPECT_EQ(order, (std::vector<std::string>{"later@0", "nested@5", "a@10", "b@20", "c@20"}));
    EXPECT_DOUBLE_EQ(clock->now(), 20);
}

TEST(Timer, TicksUntilItsRepeatCountThenCompletes) {
    ManualClock::Scope clock;
    Timer timer(60, 3);
    std::vector<double> ticks;
    bool complete = false;
    timer.addEventListener(Timer::TIMER, [&](Event&) { ticks.push_back(clock->now()); });
    timer.addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { complete = true; });
    timer.start();
    timer.start();  // already running: no second schedule
    clock->advance(59);
    EXPECT_TRUE(ticks.empty());
    // The clock goes from 59 to 1059, room for 17 ticks of 60, but the repeat count ends the run
    // after the third, at 180.
    clock->advance(1000);
    EXPECT_EQ(ticks, (std::vector<double>{60, 120, 180}));
    EXPECT_TRUE(complete);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.currentCount(), 3);
}

TEST(Timer, StopKeepsTheCountResetClearsIt) {
    ManualClock::Scope clock;
    Timer timer(10);
    timer.start();
    // Ticks fall at 10 and 20, so the count is 2.
    clock->advance(25);
    timer.stop();
    clock->advance(100);
    EXPECT_EQ(timer.currentCount(), 2);
    timer.start();
    clock->advance(10);
    EXPECT_EQ(timer.currentCount(), 3);
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
    EXPECT_FALSE(timer.running());
}

TEST(Timer, AHandlerMayDestroyTheTimer) {
    ManualClock::Scope clock;
    auto timer = std::make_unique<Timer>(10, 1);
    bool completed = false;
    // With a repeat count of 1 this tick is also the last, so TIMER_COMPLETE would come next had
    // the handler not destroyed its sender.
    timer->addEventListener(Timer::TIMER, [&](Event&) { timer.reset(); });
    timer->addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { completed = true; });
    timer->start();
    clock->advance(50);
    EXPECT_EQ(timer, nullptr);
    EXPECT_FALSE(completed);
}
