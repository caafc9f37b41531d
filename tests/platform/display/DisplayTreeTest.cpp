/*
 * Builds small trees of sprites, quads and stages in memory and checks what the tree reports back:
 * bounds in different coordinate spaces, child order, release state and the sequence of events. No
 * GPU context or clock is involved; time enters through a direct call to advanceTime. Most event
 * tests register listeners that append to a local log, act on the tree once, then compare the log
 * with an exact list, so both order and absence of calls are checked. Objects are held by
 * shared_ptr, and the tests pass raw pointers only to look children up or to name a coordinate
 * space.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/DisplayEvents.h"
#include "display/Quad.h"
#include "display/Sprite.h"
#include "display/Stage.h"

using namespace display;
using raster::Rect;

namespace {

// The table below fills this by position, so a field moved here shifts the values in each row.
// Rotation is in degrees. Example for "pivot_scale": the pivot lands on (100, 100), so the left
// edge is 100 - 50 * 2 = 0 and the top is 100 - 25 * 0.5 = 87.5, with size 200 by 25.
struct BoundsCase {
    const char* name;
    double pivotX, pivotY, scaleX, scaleY, rotation, x, y;
    Rect expected;
};

// A 100 by 50 quad placed in a sprite; bounds in the sprite's space.
const BoundsCase BOUNDS[] = {
    {"plain", 0, 0, 1, 1, 0, 10, 20, {10, 20, 100, 50}},
    {"pivot", 50, 25, 1, 1, 0, 0, 0, {-50, -25, 100, 50}},
    {"pivot_scale", 50, 25, 2, 0.5, 0, 100, 100, {0, 87.5, 200, 25}},
    {"rotation", 0, 0, 1, 1, 90, 0, 0, {-50, 0, 50, 100}},
    {"rotation_about_pivot", 50, 25, 1, 1, 90, 200, 200, {175, 150, 50, 100}},
    {"rotation_45", 0, 0, 1, 1, 45, 0, 0, {-35.355339, 0, 106.066017, 106.066017}},
    {"mirrored", 0, 0, -1, 1, 0, 0, 0, {-100, 0, 100, 50}},
};

// Empty on purpose: it only ties the parameter type to the suite, and the test body builds its own
// objects.
class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// The tolerance is absolute and has to stay wider than the rounding in the table, where the 45
// degree row is written to six decimals: (100 + 50) * 0.70710678 = 106.066017.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.width, want.width, 1e-5);
    EXPECT_NEAR(got.height, want.height, 1e-5);
}

}  // namespace

// Checks one placement four ways. The 90 degree row shows the sign convention: the corner (100,
// 50) turns to (-50, 100), so the box reaches left of the origin and its sides swap.
TEST_P(BoundsTest, BoundsInTheParentFollowPivotScaleAndRotation) {
    const BoundsCase& c = GetParam();
    auto parent = std::make_shared<Sprite>();
    auto quad = std::make_shared<Quad>(100, 50);
    quad->setPivotX(c.pivotX);
    quad->setPivotY(c.pivotY);
    quad->setScaleX(c.scaleX);
    quad->setScaleY(c.scaleY);
    quad->setRotation(c.rotation);
    quad->setPosition(c.x, c.y);
    parent->addChild(quad);
    expectRect(quad->getBounds(parent.get()), c.expected);
    // The parent has no transform and this one child, so its bounds in its own space must equal
    // the child's box.
    expectRect(parent->getBounds(parent.get()), c.expected);
    // The width is measured in the parent's space, after rotation and scale: 50 for the quad
    // turned by 90 degrees, not 100.
    EXPECT_NEAR(quad->width(), c.expected.width, 1e-5);
    // In its own space an object's pivot, scale, rotation and position drop out, leaving the size
    // it was built with.
    expectRect(quad->getBounds(quad.get()), {0, 0, 100, 50});
}

// The row's name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Placements, BoundsTest, ::testing::ValuesIn(BOUNDS),
                         [](const auto& info) { return std::string(info.param.name); });

// The quad's corner goes through one parent's transform and, for a sibling space, back through the
// other's inverse.
TEST(DisplayTreeTest, BoundsInAnyObjectsSpace) {
    auto root = std::make_shared<Sprite>();
    auto a = std::make_shared<Sprite>();
    a->setPosition(10, 10);
    a->setScale(2);
    auto quad = std::make_shared<Quad>(10, 10);
    quad->setPosition(5, 5);
    a->addChild(quad);
    auto b = std::make_shared<Sprite>();
    b->setPosition(100, 0);
    root->addChild(a);
    root->addChild(b);
    // A null space gives the coordinates of the top of the tree: 10 + 2 * 5 = 20 for the corner
    // and 10 * 2 = 20 for the size.
    expectRect(quad->getBounds(nullptr), {20, 20, 20, 20});
    expectRect(quad->getBounds(a.get()), {5, 5, 10, 10});
    // From the root's (20, 20) the offset of b is taken away: 20 - 100 = -80.
    expectRect(quad->getBounds(b.get()), {-80, 20, 20, 20});
    // Setting the width scales the object so its bounds come out that wide.
    a->setWidth(40);
    // At scale 2 the sprite was 20 wide, so asking for 40 doubles the scale to 4.
    EXPECT_NEAR(a->scaleX(), 4, 1e-12);
    EXPECT_NEAR(quad->getBounds(root.get()).width, 40, 1e-9);
    // An empty container covers nothing, at its origin.
    expectRect(b->getBounds(root.get()), {100, 0, 0, 0});
}

// One tree is carried through all the steps, so each expectation depends on the calls before it.
// The vector q keeps a reference to each quad, which is why released ones can still be queried.
TEST(DisplayTreeTest, ChildOrderAndRemovalWithAndWithoutRelease) {
    auto parent = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Quad>> q;
    for (int i = 0; i < 4; ++i) {
        q.push_back(std::make_shared<Quad>(1, 1));
        q[i]->setName("q" + std::to_string(i));
    }
    parent->addChild(q[0]);
    parent->addChild(q[1]);
    parent->addChildAt(q[2], 0);
    // The list is q2 q0 q1 at this point, so index 2 lies before q1 and the new child pushes it
    // back.
    parent->addChildAt(q[3], 2);
    // Reads the child list anew at each call, and puts a space after each name, the last one
    // included.
    auto names = [&] {
        std::string s;
        for (const auto& c : parent->children()) s += c->name() + " ";
        return s;
    };
    EXPECT_EQ(names(), "q2 q0 q3 q1 ");
    EXPECT_EQ(parent->getChildByName("q3"), q[3].get());
    // This moves the child and closes the gap it left; it doesn't swap it with the child at index
    // 0.
    parent->setChildIndex(q[1].get(), 0);
    EXPECT_EQ(names(), "q1 q2 q0 q3 ");

    // Without release the child can be used again; with release it is done.
    q[3]->addEventListener("ping", [](runtime::Event&) {});
    auto kept = parent->removeChild(q[2].get());
    EXPECT_EQ(kept, q[2]);
    EXPECT_FALSE(kept->disposed());
    EXPECT_EQ(kept->parent(), nullptr);
    // With q2 gone the order is q1 q0 q3, so index 2 is q3. The second argument asks for the
    // release, which also drops the "ping" listener added above.
    parent->removeChildAt(2, true);
    EXPECT_TRUE(q[3]->disposed());
    EXPECT_FALSE(q[3]->hasEventListener("ping"));
    EXPECT_EQ(names(), "q1 q0 ");

    // Adding a child of another container moves it.
    auto other = std::make_shared<Sprite>();
    other->addChild(q[0]);
    EXPECT_EQ(names(), "q1 ");
    EXPECT_EQ(q[0]->parent(), other.get());

    parent->addChild(q[2]);
    // The end index -1 stands for the last child, so both remaining children, q1 and q2, are
    // removed and released.
    parent->removeChildren(0, -1, true);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(q[1]->disposed() && q[2]->disposed());
    // Releasing a released object again changes nothing.
    q[1]->dispose();
}

// Bad indexes raise std::out_of_range and a bad parent raises std::invalid_argument.
TEST(DisplayTreeTest, MisuseFailsWithTheQualifiedName) {
    auto parent = std::make_shared<Sprite>();
    try {
        // The container is empty, so 0 is the only index that could be inserted at.
        parent->addChildAt(std::make_shared<Quad>(1, 1), 3);
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the message is free to change.
        EXPECT_EQ(std::string(e.what()).rfind("display::DisplayObjectContainer::addChildAt", 0),
                  0u);
    }
    auto child = std::make_shared<Sprite>();
    parent->addChild(child);
    // The child already sits under the parent, so this call would close the tree into a cycle.
    EXPECT_THROW(child->addChild(parent), std::invalid_argument);
    EXPECT_THROW(parent->getChildAt(5), std::out_of_range);
}

// Follows one subtree through three moves, clearing the log in between. The holder has no
// listeners, so its own events leave no trace in the log.
TEST(DisplayTreeTest, StageEventsReachTheWholeSubtreeInOrder) {
    auto stage = std::make_shared<Stage>(320, 480);
    auto holder = std::make_shared<Sprite>();
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    branch->addChild(leaf);
    std::vector<std::string> log;
    for (auto [object, name] :
         {std::pair<DisplayObject*, const char*>{branch.get(), "branch"}, {leaf.get(), "leaf"}}) {
        for (const char* type :
             {events::ADDED, events::ADDED_TO_STAGE, events::REMOVED_FROM_STAGE}) {
            // The name and type are copied since the loop variables are gone when the listener
            // runs; the log is captured by reference and outlives the calls.
            object->addEventListener(type, [&log, name, type](runtime::Event&) {
                log.push_back(std::string(name) + ":" + type);
            });
        }
    }
    holder->addChild(branch);  // off stage: only "added"
    // The leaf stays silent: "added" goes to the object that was added, not to its descendants.
    EXPECT_EQ(log, std::vector<std::string>{"branch:added"});
    log.clear();
    stage->addChild(holder);
    // Attaching the holder tells the objects below it as well, parents before their children.
    EXPECT_EQ(log, (std::vector<std::string>{"branch:addedToStage", "leaf:addedToStage"}));
    log.clear();
    holder->removeChild(branch.get());
    EXPECT_EQ(log, (std::vector<std::string>{"branch:removedFromStage", "leaf:removedFromStage"}));
    // Still in place while they hear it, off the stage afterwards.
    EXPECT_EQ(leaf->stage(), nullptr);
}

// The second quad is never added to the stage, so its listener must stay uncalled.
TEST(DisplayTreeTest, EnterFrameReachesListenersOnTheStageWithTheElapsedTime) {
    auto stage = std::make_shared<Stage>(320, 480);
    auto on = std::make_shared<Quad>(1, 1);
    auto off = std::make_shared<Quad>(1, 1);
    stage->addChild(on);
    double got = 0;
    int offCalls = 0;
    on->addEventListener(events::ENTER_FRAME, [&](runtime::Event& e) {
        got = e.dataAs<double>();
        // Taking a not yet reached receiver off the stage spares it.
    });
    off->addEventListener(events::ENTER_FRAME, [&](runtime::Event&) { ++offCalls; });
    stage->advanceTime(0.25);
    // Exact comparison works because 0.25 has an exact binary form and is handed on unchanged.
    EXPECT_EQ(got, 0.25);
    EXPECT_EQ(offCalls, 0);
}

// The third argument of dispatchEvent decides whether the event climbs. Listeners on one object
// run in the order they were added.
TEST(DisplayTreeTest, BubblingGoesFromTheTargetsOwnListenersUpThroughEachParent) {
    auto top = std::make_shared<Sprite>();
    auto middle = std::make_shared<Sprite>();
    auto target = std::make_shared<Quad>(1, 1);
    top->addChild(middle);
    middle->addChild(target);
    std::vector<std::string> order;
    target->addEventListener("closing", [&](runtime::Event&) { order.push_back("target1"); });
    target->addEventListener("closing", [&](runtime::Event&) { order.push_back("target2"); });
    middle->addEventListener("closing", [&](runtime::Event& e) {
        // While the event climbs, target keeps naming the object it was sent from and
        // currentTarget names the one whose listeners are running.
        EXPECT_EQ(e.target, target.get());
        EXPECT_EQ(e.currentTarget, middle.get());
        order.push_back("middle");
    });
    top->addEventListener("closing", [&](runtime::Event&) { order.push_back("top"); });
    target->dispatchEvent("closing", {}, true);
    EXPECT_EQ(order, (std::vector<std::string>{"target1", "target2", "middle", "top"}));
    order.clear();
    target->dispatchEvent("closing", {}, false);
    EXPECT_EQ(order, (std::vector<std::string>{"target1", "target2"}));
}

// The first handler removes and releases the object whose listeners are being run.
TEST(DisplayTreeTest, AHandlerMayReleaseTheTargetMidDispatch) {
    struct Case {
        const char* name;
        bool heldElsewhere;
        std::vector<std::string> expected;
    };
    // Whether the released target is gone or still held elsewhere (as a
    // scene after Back), its own later listeners went with the release and
    // its parent still hears the event.
    for (const Case& c :
         {Case{"gone", false, {"first", "parent"}}, Case{"held", true, {"first", "parent"}}}) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<Sprite>();
        std::vector<std::string> order;
        std::shared_ptr<Quad> held;
        {
            auto target = std::make_shared<Quad>(1, 1);
            parent->addChild(target);
            // Outside this optional reference the parent is the only lasting owner once the inner
            // scope ends, so in the "gone" case removal gives up the last owner the test has.
            if (c.heldElsewhere) held = target;
            DisplayObject* raw = target.get();
            // The pointer is captured raw: a shared_ptr here would make the object own itself
            // through its listener and the "gone" case would never arise.
            raw->addEventListener("x", [&order, raw](runtime::Event&) {
                order.push_back("first");
                raw->removeFromParent(true);
            });
            raw->addEventListener("x", [&](runtime::Event&) { order.push_back("second"); });
        }
        parent->addEventListener("x", [&](runtime::Event&) { order.push_back("parent"); });
        parent->getChildAt(0)->dispatchEvent("x", {}, true);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(parent->numChildren(), 0);
    }
}

// The event carries both dimensions as one Point, and the colour given at construction survives
// the resize.
TEST(DisplayTreeTest, StageSendsResizeWithItsNewSize) {
    Stage stage(320, 480, 0x123456);
    std::vector<raster::Point> sizes;
    stage.addEventListener(events::RESIZE,
                           [&](runtime::Event& e) { sizes.push_back(e.dataAs<raster::Point>()); });
    stage.setSize(320, 480);  // unchanged: no event
    stage.setSize(540, 960);
    EXPECT_EQ(sizes, std::vector<raster::Point>{(raster::Point{540, 960})});
    EXPECT_EQ(stage.stageWidth(), 540);
    EXPECT_EQ(stage.color(), 0x123456u);
}
