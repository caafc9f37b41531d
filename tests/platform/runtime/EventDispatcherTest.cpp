/*
 * Checks how events reach listeners: registration by type and owner, payloads, changes made while
 * a dispatch runs, and bubbling through parents. Handlers append to a local list or counter, and
 * the tests compare that with the expected order. A listener may be added with an owner address,
 * which is later used to remove it, or without one.
 */
#include "runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using runtime::Event;
using runtime::EventDispatcher;

namespace {

// A dispatcher with a parent, as display objects have.
class Node : public EventDispatcher {
  public:
    Node* parent = nullptr;

  protected:
    // Bubbling climbs through this link; the null default makes a node the top of its chain.
    EventDispatcher* bubbleParent() const override { return parent; }
};

}  // namespace

TEST(EventDispatcher, ReAddingARegisteredListenerChangesNothing) {
    EventDispatcher d;
    int calls = 0;
    // Only the address matters, as the key of the registration, so the value is never set or read.
    int owner;
    d.addEventListener("go", &owner, [&](Event&) { ++calls; });
    // Same type and owner as above, so the first handler stays and this one is dropped: one
    // dispatch gives 1, not 100 or 101.
    d.addEventListener("go", &owner, [&](Event&) { calls += 100; });
    d.dispatchEvent("go");
    EXPECT_EQ(calls, 1);
    d.removeEventListener("go", &owner);
    d.dispatchEvent("go");
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, DataRidesWithTheEvent) {
    EventDispatcher d;
    int got = -1;
    d.addEventListener("NewWarp", [&](Event& e) { got = e.dataAs<int>(); });
    d.dispatchEvent("NewWarp", 12);
    EXPECT_EQ(got, 12);
}

TEST(EventDispatcher, ChangesInsideAHandlerAreSafe) {
    EventDispatcher d;
    std::vector<std::string> seen;
    int a, b, c;
    d.addEventListener("go", &a, [&](Event&) {
        seen.push_back("a");
        d.removeEventListener("go", &a);
        d.removeEventListener("go", &b);  // b was due in this dispatch: it is skipped
        // Added during the dispatch, so it waits for the next one: the first go gives "a", the
        // second adds "c".
        d.addEventListener("go", &c, [&](Event&) { seen.push_back("c"); });
    });
    d.addEventListener("go", &b, [&](Event&) { seen.push_back("b"); });
    d.dispatchEvent("go");
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    d.dispatchEvent("go");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
}

TEST(EventDispatcher, DestroyingTheSenderInsideItsHandlerStopsTheDispatch) {
    auto d = std::make_unique<EventDispatcher>();
    int later = 0;
    // Destroys the dispatcher while its own dispatchEvent is still on the stack; the second
    // listener must then not run.
    d->addEventListener("done", [&](Event&) { d.reset(); });
    d->addEventListener("done", [&](Event&) { ++later; });
    d->dispatchEvent("done");
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(EventDispatcher, BubblingGoesTargetFirstThenEachParent) {
    // Declared from the top down, so leaf is destroyed first and the parent pointers never outlive
    // their nodes.
    Node root, mid, leaf;
    mid.parent = &root;
    leaf.parent = &mid;
    std::vector<std::string> order;
    root.addEventListener("closing", [&](Event& e) {
        order.push_back("root");
        EXPECT_EQ(e.target, &leaf);
        EXPECT_EQ(e.currentTarget, &root);
    });
    mid.addEventListener("closing", [&](Event&) { order.push_back("mid"); });
    leaf.addEventListener("closing", [&](Event&) { order.push_back("leaf"); });
    leaf.dispatchEvent("closing", {}, true);
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "mid", "root"}));

    order.clear();
    leaf.dispatchEvent("closing", {}, false);
    EXPECT_EQ(order, (std::vector<std::string>{"leaf"}));

    order.clear();
    // Joins the earlier ownerless listener on mid instead of replacing it, so "mid" is still
    // recorded and only the climb to root is cut.
    mid.addEventListener("closing", [&](Event& e) { e.stopPropagation(); });
    leaf.dispatchEvent("closing", {}, true);
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "mid"}));
}
