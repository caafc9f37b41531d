#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "display/Display.h"
#include "display/Quad.h"
#include "runtime/ManualClock.h"
#include "tween/Juggler.h"
#include "tween/Timeline.h"
#include "tween/Tween.h"

using namespace tween;

namespace {

struct Value {
    double v = 0;
    double get() const { return v; }
    void set(double x) { v = x; }
};

struct EaseCase {
    const char* name;
    Transition ease;
    double ratio;
    double expected;
};

// Hand-worked values of the common equations: cubic (t-1)^3+1; elastic
// 2^(-10t) sin((t-0.075) 2pi/0.3) + 1, whose sine is +-0.5 at these points.
const EaseCase EASES[] = {
    {"cubic_0", transitions::easeOutCubic, 0, 0},
    {"cubic_quarter", transitions::easeOutCubic, 0.25, 0.578125},
    {"cubic_half", transitions::easeOutCubic, 0.5, 0.875},
    {"cubic_1", transitions::easeOutCubic, 1, 1},
    {"elastic_0", transitions::easeOutElastic, 0, 0},
    {"elastic_tenth", transitions::easeOutElastic, 0.1, 1.25},
    {"elastic_quarter", transitions::easeOutElastic, 0.25, 1 - std::pow(2.0, -2.5) / 2},
    {"elastic_half", transitions::easeOutElastic, 0.5, 1.015625},
    {"elastic_1", transitions::easeOutElastic, 1, 1},
    {"linear_third", transitions::linear, 1.0 / 3, 1.0 / 3},
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

}  // namespace

// A 2 s tween from 10 to 30, advanced to ratio r, holds 10 + 20 ease(r).
TEST_P(EaseTest, TweenHoldsTheEasedValueAtItsTime) {
    const EaseCase& c = GetParam();
    auto target = std::make_shared<Value>();
    target->v = 10;
    Tween t(target, 2.0, c.ease);
    t.animate(&Value::get, &Value::set, 30);
    t.advanceTime(c.ratio * 2.0);
    EXPECT_NEAR(target->v, 10 + 20 * c.expected, 1e-12);
    EXPECT_EQ(t.isComplete(), c.ratio >= 1);
}

INSTANTIATE_TEST_SUITE_P(Eases, EaseTest, ::testing::ValuesIn(EASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TweenTest, StartsFromTheValueHeldAfterItsDelayAndCompletesOnce) {
    auto target = std::make_shared<Value>();
    int completions = 0;
    Tween t(target, 1.0);
    t.animate(&Value::get, &Value::set, 100).delay(0.5).onComplete([&] { ++completions; });
    t.advanceTime(0.25);
    target->v = 50;  // changed during the delay: the tween starts from here
    t.advanceTime(0.25);
    EXPECT_EQ(target->v, 50);
    t.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(target->v, 75);
    t.advanceTime(5);
    t.advanceTime(5);
    EXPECT_EQ(target->v, 100);
    EXPECT_EQ(completions, 1);
}

TEST(TweenTest, EndsQuietlyWhenItsTargetIsGone) {
    auto target = std::make_shared<Value>();
    bool completed = false;
    Tween t(target, 1.0);
    t.animate(&Value::get, &Value::set, 1).onComplete([&] { completed = true; });
    t.advanceTime(0.5);
    target.reset();
    t.advanceTime(1);
    EXPECT_TRUE(t.isComplete());
    EXPECT_FALSE(completed);
}

// Four 2 s linear scale tweens 0.3 s apart, as the menu's grow animation
// runs them; at 1 s each has run for 1 - 0.3 i seconds of its 2, even though
// the starts fall between the steps.
TEST(TimelineTest, StartsItsTweensAtStaggeredTimes) {
    std::vector<std::shared_ptr<display::Quad>> quads;
    std::vector<std::shared_ptr<Animatable>> tweens;
    std::vector<double> startedAt;
    Timeline timeline;
    for (int i = 0; i < 4; ++i) {
        auto quad = std::make_shared<display::Quad>(10, 10);
        quad->setScale(0);
        auto t = std::make_shared<Tween>(quad, 2.0);
        t->scaleTo(*quad, 1).onStart(
            [&timeline, &startedAt] { startedAt.push_back(timeline.currentTime()); });
        quads.push_back(quad);
        tweens.push_back(t);
    }
    timeline.insertStaggered(tweens, 0.3);
    const double step = 1.0 / 64;  // exact in binary
    for (int i = 0; i < 64; ++i) timeline.advanceTime(step);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quads[i]->scaleX(), (1 - 0.3 * i) / 2, 1e-12);
        EXPECT_EQ(quads[i]->scaleY(), quads[i]->scaleX());
        // Each started in the step that reached its start time.
        EXPECT_NEAR(startedAt[i], (std::floor(0.3 * i / step) + 1) * step, 1e-12);
    }
    EXPECT_FALSE(timeline.isComplete());
    for (int i = 0; i < 200; ++i) timeline.advanceTime(step);
    EXPECT_TRUE(timeline.isComplete());
    for (const auto& quad : quads) EXPECT_EQ(quad->scaleX(), 1);
}

TEST(JugglerTest, DelayedCallRunsOnceAtItsTime) {
    Juggler juggler;
    int calls = 0;
    juggler.delayedCall([&] { ++calls; }, 0.5);
    juggler.advanceTime(0.25);
    EXPECT_EQ(calls, 0);
    juggler.advanceTime(0.25);
    EXPECT_EQ(calls, 1);
    juggler.advanceTime(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(JugglerTest, ItemsMayRemoveThemselvesAndAddOthersWhileRunning) {
    Juggler juggler;
    std::vector<int> order;
    auto second = std::make_shared<DelayedCall>([&] { order.push_back(2); }, 0);
    juggler.delayedCall(
        [&] {
            order.push_back(1);
            juggler.add(second);  // waits for the next step
        },
        0);
    juggler.advanceTime(0.1);
    EXPECT_EQ(order, std::vector<int>{1});
    juggler.advanceTime(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The display's frame loop drives its juggler on the runtime clock: with the
// manual clock, a delayed call of 0.15 s fires in the ninth frame, at 150 ms,
// on every run.
TEST(FrameLoopTest, JugglerRunsOnTheRuntimeClock) {
    runtime::ManualClock::Scope clock;
    display::Display display(nullptr, 320, 480);
    double firedAt = -1;
    display.juggler().delayedCall([&] { firedAt = clock->now(); }, 0.15);
    int frames = 0;
    display.stage().addEventListener("enterFrame", [&](runtime::Event& e) {
        ++frames;
        EXPECT_NEAR(e.dataAs<double>(), 1.0 / 60, 1e-9);
    });
    display.start();
    clock->advance(1000);
    EXPECT_EQ(frames, 60);
    EXPECT_NEAR(firedAt, 150, 1e-6);
    display.stop();
    clock->advance(1000);
    EXPECT_EQ(frames, 60);
}
