/*
 * Drives a horizontal list on a display: touches go in at display coordinates, and the tests read
 * back selection, scroll position and renderers. The fixture's list starts at x 10, so a touch at
 * 10 + n lands n points into the view, and the scroll position is added to find the content under
 * it. Its renderer takes its width from the number in the item, which makes item positions plain
 * sums. The list hands renderers from one item to another, so a lookup by index may give null and
 * a pointer kept across a scroll may show a different item.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/Display.h"
#include "support/TestAtlas.h"
#include "ui/IconItem.h"
#include "ui/IconItemRenderer.h"
#include "ui/List.h"

using testing_support::drag;
using testing_support::tap;
using ui::List;
using ui::ListItemRenderer;

namespace {

// A renderer as wide as the number its item holds, drawing nothing.
class WidthRenderer : public ListItemRenderer {
  public:
    // The cast throws std::bad_any_cast unless the item holds exactly a double, so items for this
    // renderer must be doubles, not ints.
    double measureWidth(double) const override { return std::any_cast<double>(data()); }
    int commits = 0;

  protected:
    void commitData() override { ++commits; }
    void layoutContent() override {}
};

// Each show() replaces list_ but keeps the display and the change log, so a test that calls it
// repeatedly has to take the old list off the stage itself.
class ListTest : public ::testing::Test {
  protected:
    // The list at (10, 20), 100 by 40, items of the given widths.
    void show(const std::vector<double>& widths) {
        list_ = std::make_shared<List>();
        list_->setItemRendererFactory([] { return std::make_shared<WidthRenderer>(); });
        list_->setPosition(10, 20);
        list_->setSize(100, 40);
        std::vector<std::any> items(widths.begin(), widths.end());
        list_->setDataProvider(std::move(items));
        display_.stage().addChild(list_);
        // Added after the items are set, so the log holds no event from the set-up. It records the
        // index selected at the moment of the event.
        list_->addEventListener(
            List::CHANGE, [this](runtime::Event&) { changes_.push_back(list_->selectedIndex()); });
    }

    display::Display display_{nullptr, 320, 480};
    std::shared_ptr<List> list_;
    std::vector<int> changes_;
};

}  // namespace

// With 30-point items, 45 points in falls within 30 to 60, index 1. Tapping the selected item
// again neither deselects it nor sends an event.
TEST_F(ListTest, ATapSelectsAndSendsChangeOnce) {
    show({30, 30, 30, 30, 30});
    tap(display_, 10 + 45, 40);  // the second item
    EXPECT_EQ(list_->selectedIndex(), 1);
    EXPECT_TRUE(list_->itemRendererAt(1)->isSelected());
    EXPECT_EQ(changes_, std::vector<int>{1});

    tap(display_, 10 + 45, 40);  // the selected one again
    EXPECT_EQ(changes_, std::vector<int>{1});

    tap(display_, 10 + 5, 40);
    EXPECT_EQ(changes_, (std::vector<int>{1, 0}));
    EXPECT_FALSE(list_->itemRendererAt(1)->isSelected());
}

TEST_F(ListTest, ADragScrollsAndSelectsNothing) {
    show({30, 30, 30, 30, 30});  // 150 wide in 100
    ASSERT_TRUE(list_->isScrollable());
    // The first 10 points tell a drag from a tap; the next 30 scroll.
    display_.touchProcessor().began(0, 60, 40);
    display_.touchProcessor().moved(0, 50, 40);
    EXPECT_TRUE(list_->isDragging());
    display_.touchProcessor().moved(0, 20, 40);
    display_.touchProcessor().ended(0, 20, 40);
    EXPECT_DOUBLE_EQ(list_->horizontalScrollPosition(), 30);
    EXPECT_EQ(list_->selectedIndex(), -1);
    EXPECT_TRUE(changes_.empty());

    // Far past the end: held at the last position.
    drag(display_, 100, -400, 40);
    // The furthest position is content less view, 150 - 100 = 50.
    EXPECT_DOUBLE_EQ(list_->horizontalScrollPosition(), 50);
    EXPECT_TRUE(changes_.empty());

    // Scrolled content is where the touch lands.
    tap(display_, 10 + 5, 40);  // content x 55: the second item
    EXPECT_EQ(changes_, std::vector<int>{1});
}

// 90 points of content in 100 leave a scroll range of zero, which holds both a drag and a position
// set from code at 0.
TEST_F(ListTest, ContentNarrowerThanTheListDoesNotScroll) {
    show({30, 30, 30});
    EXPECT_FALSE(list_->isScrollable());
    EXPECT_DOUBLE_EQ(list_->maxHorizontalScrollPosition(), 0);
    drag(display_, 90, 20, 40);
    EXPECT_DOUBLE_EQ(list_->horizontalScrollPosition(), 0);
    list_->setHorizontalScrollPosition(20);
    EXPECT_DOUBLE_EQ(list_->horizontalScrollPosition(), 0);
}

// Content x 130 is within the fifth item (120 to 150) but beyond the 100-point view; x 95 is in
// the fourth (90 to 120), which the edge cuts.
TEST_F(ListTest, OnlyTheListsRectangleTakesTouches) {
    show({30, 30, 30, 30, 30});
    tap(display_, 10 + 130, 40);  // where the fifth item lies, past the right edge
    EXPECT_EQ(list_->selectedIndex(), -1);
    tap(display_, 10 + 95, 40);  // the part of the fourth item inside
    EXPECT_EQ(list_->selectedIndex(), 3);
}

// The exact sums 0, 10.4, 20.8 and 31.2 are rounded only for placing. Adding up rounded widths
// would put the last two at 20 and 30 instead of 21 and 31. The widths themselves stay unrounded.
TEST_F(ListTest, ItemsStandSideBySideAtTheListsHeightOnWholePixels) {
    show({10.4, 10.4, 10.4, 0.5});
    const double expectedX[] = {0, 10, 21, 31};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(list_->itemRendererAt(i)->x(), expectedX[i]);
        EXPECT_DOUBLE_EQ(list_->itemRendererAt(i)->itemHeight(), 40);
        EXPECT_DOUBLE_EQ(list_->itemRendererAt(i)->itemWidth(), i < 3 ? 10.4 : 0.5);
    }
}

// Snapping is to device pixels, so at two per point the step is half a point: 12.3 is 24.6 pixels,
// rounds to 25 and gives 12.5, while 12.2 is 24.4 and gives 12. Requests outside 0 to 50 are held
// at the ends.
TEST_F(ListTest, ScrollPositionsSnapToWholePixels) {
    struct Case {
        const char* name;
        double pixelsPerPoint;
        double requested;
        double expected;
    };
    for (const Case& c : {Case{"down", 1, 12.4, 12}, Case{"up", 1, 12.6, 13},
                          Case{"half points at 2x", 2, 12.3, 12.5}, Case{"2x down", 2, 12.2, 12},
                          Case{"before the start", 1, -5, 0}, Case{"past the end", 1, 500, 50}}) {
        SCOPED_TRACE(c.name);
        // The stage stays 320 by 480, so the view port's size alone sets the pixels per point.
        display_.setViewPort({0, 0, 320 * c.pixelsPerPoint, 480 * c.pixelsPerPoint});
        show({30, 30, 30, 30, 30});
        list_->setHorizontalScrollPosition(c.requested);
        EXPECT_DOUBLE_EQ(list_->horizontalScrollPosition(), c.expected);
        list_->removeFromParent(true);
    }
}

TEST_F(ListTest, RenderersGetIndexOwnerDataAndSelection) {
    show({30, 40});
    auto* second = static_cast<WidthRenderer*>(list_->itemRendererAt(1));
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(second->owner(), list_.get());
    EXPECT_DOUBLE_EQ(std::any_cast<double>(second->data()), 40);
    // Index, owner and data all reach the renderer, yet they must lead to a single commit.
    EXPECT_EQ(second->commits, 1);

    // A renderer selecting itself is the list's selection.
    second->setSelected(true);
    // Selection runs both ways between list and renderer, and the log shows one event per change,
    // with no echo from the other side.
    EXPECT_EQ(list_->selectedIndex(), 1);
    EXPECT_EQ(changes_, std::vector<int>{1});
    // The list's selection is shown by the renderers.
    list_->setSelectedIndex(0);
    EXPECT_TRUE(list_->itemRendererAt(0)->isSelected());
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(changes_, (std::vector<int>{1, 0}));
    // Two items make 1 the last valid index; -1 stands for no selection.
    EXPECT_THROW(list_->setSelectedIndex(2), std::out_of_range);
}

// Replacing the items drops the selection even though the new list is shorter or not yet touched,
// and listeners hear of it as a change to -1.
TEST_F(ListTest, NewItemsClearTheSelection) {
    show({30, 30});
    list_->setSelectedIndex(1);
    list_->setDataProvider({std::any(20.0)});
    EXPECT_EQ(list_->selectedIndex(), -1);
    EXPECT_EQ(changes_, (std::vector<int>{1, -1}));
}

// Builds its own list with no factory, so the default renderer is used and the cast below holds.
// This list is at the stage's origin, so touch x equals content x.
TEST_F(ListTest, DefaultRendererShowsTheIconOnTopCentred) {
    const auto atlas = testing_support::makeAtlas({{"a", 20, 16}, {"b", 24, 30}});
    auto list = std::make_shared<List>();
    list->setSize(200, 40);
    list->setDataProvider(
        {ui::IconItem{atlas->getTexture("a")}, ui::IconItem{atlas->getTexture("b")}});
    display_.stage().addChild(list);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* renderer = static_cast<ui::IconItemRenderer*>(list->itemRendererAt(i));
        ASSERT_TRUE(renderer->icon());
        EXPECT_DOUBLE_EQ(renderer->itemWidth(), i == 0 ? 20 : 24);
        EXPECT_DOUBLE_EQ(renderer->icon()->y(), 0);
        // The item is just as wide as its icon, so centring leaves no offset.
        EXPECT_DOUBLE_EQ(renderer->icon()->x(), 0);
        EXPECT_EQ(renderer->numChildren(), 1);  // no label
    }
    EXPECT_DOUBLE_EQ(list->itemRendererAt(1)->x(), 20);
    // The items span 0 to 20 and 20 to 44; y 35 is below the 30-point icon but within the 40-point
    // item, so the whole item takes touches.
    tap(display_, 30, 35);  // under the second icon, still inside its item
    EXPECT_EQ(list->selectedIndex(), 1);
}

TEST_F(ListTest, DisposeIsSafeToRepeat) {
    show({30, 30});
    list_->dispose();
    list_->dispose();
    EXPECT_EQ(list_->itemRendererAt(0), nullptr);
    EXPECT_TRUE(list_->dataProvider().empty());
}

// At 0 the view covers 0 to 100, which cuts the fourth item (90 to 120) and misses the fifth. At
// 50 it covers 50 to 150, which misses the first and cuts the second (30 to 60).
TEST_F(ListTest, ItemsWhollyOutsideTheListAreHidden) {
    show({30, 30, 30, 30, 30});
    const auto shown = [this] {
        std::vector<bool> v;
        // No null check is needed here: at both positions the view and its 50-point margins reach
        // all five items, so each has a renderer.
        for (int i = 0; i < 5; ++i) v.push_back(list_->itemRendererAt(i)->visible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, false}));
    list_->setHorizontalScrollPosition(50);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true, true}));
}

// A thousand items in a 100-point list: renderers only for the view and
// half its width beyond each edge, handed on to the items coming into view
// as it scrolls, with the selection following the item, not the renderer.
TEST_F(ListTest, RenderersAreHandedOnWhileScrolling) {
    show(std::vector<double>(1000, 30));
    EXPECT_DOUBLE_EQ(list_->contentWidth(), 30000);
    // Items 0 to 4 (0 to 150 points: the view and 50 beyond).
    EXPECT_EQ(list_->rendererCount(), 5u);
    EXPECT_EQ(list_->itemRendererAt(5), nullptr);
    list_->setSelectedIndex(2);
    // Kept across the scroll on purpose, to look at the same renderer after its item has left the
    // view.
    ListItemRenderer* selected = list_->itemRendererAt(2);

    list_->setHorizontalScrollPosition(15000);
    // The view and margins now span 14950 to 15150, which touches items 498 to 504, seven in all;
    // the bound leaves room for a few spares.
    EXPECT_LE(list_->rendererCount(), 10u);
    EXPECT_EQ(list_->itemRendererAt(2), nullptr);
    ListItemRenderer* at = list_->itemRendererAt(500);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->index(), 500);
    // Renderer positions are in content coordinates, 500 x 30, and do not shift with the scroll.
    EXPECT_DOUBLE_EQ(at->x(), 15000);
    EXPECT_TRUE(at->visible());
    EXPECT_FALSE(at->isSelected());
    EXPECT_FALSE(selected->isSelected()) << "a renderer handed on keeps no selection";

    tap(display_, 10 + 45, 40);  // content x 15045: item 501
    EXPECT_EQ(list_->selectedIndex(), 501);
    list_->setHorizontalScrollPosition(0);
    EXPECT_TRUE(list_->itemRendererAt(0));
    EXPECT_FALSE(list_->itemRendererAt(2)->isSelected());
    // Only the two selections are logged: handing renderers on while scrolling must not send a
    // change, though it alters their selected state.
    EXPECT_EQ(changes_, (std::vector<int>{2, 501}));
}
