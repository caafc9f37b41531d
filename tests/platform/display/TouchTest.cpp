/*
 * Checks which display object a touch lands on and how the events then travel. Hit tests ask the
 * stage directly for the object at a point. The other tests feed began, moved and ended calls with
 * a touch id to a TouchProcessor, which sends events into the tree, where listeners record them or
 * a button reacts. The object hit at the start keeps the touch until it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/Button.h"
#include "display/DisplayEvents.h"
#include "display/Quad.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TouchProcessor.h"

using namespace display;

namespace {

// The stage with, bottom to top: `below` (0,0,100,100), then `group`
// holding `above` over the same area.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 480);
    std::shared_ptr<Quad> below = std::make_shared<Quad>(100, 100);
    std::shared_ptr<Sprite> group = std::make_shared<Sprite>();
    std::shared_ptr<Quad> above = std::make_shared<Quad>(100, 100);
    // Later children lie on top, so the order of these calls decides the stacking.
    Scene() {
        stage->addChild(below);
        stage->addChild(group);
        group->addChild(above);
    }
};

struct HitCase {
    const char* name;
    // Applied to a fresh scene before the hit test, so rows can't affect each other.
    std::function<void(Scene&)> setup;
    double x, y;
    const char* expected;  // "above", "below", "stage", "none"
};

// A hit on the group itself comes out as "other", which no row expects: a container without
// content of its own must never be the result.
const char* nameOf(Scene& s, DisplayObject* hit) {
    if (hit == s.above.get()) return "above";
    if (hit == s.below.get()) return "below";
    if (hit == s.stage.get()) return "stage";
    return hit ? "other" : "none";
}

// The two "moved" rows share one setup. With the group at x = 200 the upper quad covers 200 to
// 300, so (50, 50) falls through to the lower quad and (250, 50) hits the upper one.
const HitCase HITS[] = {
    {"topmost", [](Scene&) {}, 50, 50, "above"},
    {"invisible", [](Scene& s) { s.above->setVisible(false); }, 50, 50, "below"},
    {"untouchable", [](Scene& s) { s.above->setTouchable(false); }, 50, 50, "below"},
    {"untouchable_parent", [](Scene& s) { s.group->setTouchable(false); }, 50, 50, "below"},
    {"invisible_parent", [](Scene& s) { s.group->setVisible(false); }, 50, 50, "below"},
    {"scaled_to_nothing", [](Scene& s) { s.group->setScale(0); }, 50, 50, "below"},
    {"moved_away", [](Scene& s) { s.group->setPosition(200, 0); }, 50, 50, "below"},
    {"moved_under", [](Scene& s) { s.group->setPosition(200, 0); }, 250, 50, "above"},
    {"empty_stage_area", [](Scene&) {}, 150, 300, "stage"},
    {"outside_stage", [](Scene&) {}, 400, 50, "none"},
    {"nothing_touchable", [](Scene& s) { s.stage->setTouchable(false); }, 50, 50, "none"},
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

}  // namespace

TEST_P(HitTest, TouchesGoToTheTopmostVisibleTouchableObject) {
    const HitCase& c = GetParam();
    Scene s;
    c.setup(s);
    // Compares the characters; a plain equality check would compare the addresses of the two
    // strings.
    EXPECT_STREQ(nameOf(s, s.stage->hitTest({c.x, c.y})), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitTest, ::testing::ValuesIn(HITS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchTest, PhasesGoToTheObjectTheTouchBeganOnAndBubble) {
    Scene s;
    TouchProcessor touches(*s.stage);
    std::vector<std::string> log;
    // Returns a listener that logs under the given name. That name is copied, while the log and
    // the scene are captured by reference and must outlive the listener.
    auto record = [&](const char* who) {
        return [&log, who, &s](runtime::Event& e) {
            // The cast throws std::bad_any_cast if the event carries another type.
            const auto& data = std::any_cast<const TouchData&>(e.data);
            // The touch is looked up through the group, though it began on the quad inside it, so
            // a lookup by container finds touches on its descendants.
            const Touch* t = data.getTouch(*s.group);
            ASSERT_NE(t, nullptr);
            const char* phase = t->phase == TouchPhase::Began   ? "began"
                                : t->phase == TouchPhase::Moved ? "moved"
                                                                : "ended";
            log.push_back(std::string(who) + ":" + phase);
        };
    };
    s.above->addEventListener(events::TOUCH, record("above"));
    s.group->addEventListener(events::TOUCH, record("group"));
    touches.began(1, 10, 10);
    touches.moved(1, 250, 300);  // far off the object: still its touch
    touches.ended(1, 250, 300);
    touches.moved(1, 10, 10);  // no longer down: ignored
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "group:began", "above:moved",
                                             "group:moved", "above:ended", "group:ended"}));
    // An ended touch is forgotten, so its id no longer counts as active.
    EXPECT_EQ(touches.activeTouches(), 0);
    EXPECT_FALSE(touches.simulateMultitouch());
}

// The button is 40 by 40 at the origin. Releasing at x = 80 is 40 past its right edge and still
// triggers, while (300, 400) is too far away.
TEST(TouchTest, ButtonTriggersOnlyWhenReleasedOverItselfAndEnabled) {
    struct Case {
        const char* name;
        bool enabled;
        double endX, endY;
        int expected;
    };
    for (const Case& c :
         {Case{"over", true, 20, 20, 1}, Case{"within_drag_allowance", true, 80, 20, 1},
          Case{"dragged_away", true, 300, 400, 0}, Case{"disabled", false, 20, 20, 0}}) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<Stage>(320, 480);
        auto button = std::make_shared<Button>(
            Texture::fromBitmapData(raster::BitmapData(40, 40, true, 0xFF00FF00)));
        button->setEnabled(c.enabled);
        stage->addChild(button);
        int triggered = 0;
        // Listening on the stage, not on the button, also shows that the event bubbles.
        stage->addEventListener(events::TRIGGERED, [&](runtime::Event&) { ++triggered; });
        TouchProcessor touches(*stage);
        touches.began(0, 20, 20);
        // A disabled button doesn't even enter the pressed state.
        EXPECT_EQ(button->pressed(), c.enabled);
        touches.moved(0, c.endX, c.endY);
        touches.ended(0, c.endX, c.endY);
        EXPECT_EQ(triggered, c.expected);
        // Released, dragged away or disabled, the button must not stay pressed after the touch
        // ends.
        EXPECT_FALSE(button->pressed());
    }
}
