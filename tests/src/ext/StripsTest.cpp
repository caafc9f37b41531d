/*
 * Tests the two icon strips, filters and warp presets, on a display without a real window. Strips
 * are put on the stage, tapped at computed positions, and their events collected as indices.
 * Layout depends on process-wide constants, so the fixture saves and restores them. The later
 * tests cover resizing and teardown, where a listener left on the stage would reach a strip that
 * is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Constants.h"
#include "display/AssetManager.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "ext/FilterView.h"
#include "ext/WarpView.h"
#include "support/TestAtlas.h"

using testing_support::tap;

namespace {

const char* const FILTER_TEXTURES[] = {"filter_01", "filter_05", "filter_08", "filter_09",
                                       "filter_17", "filter_19", "filter_21"};

// The logical stage and interface scale of one device, put back afterwards.
struct StageSetting {
    double interfaceScale;
    int width;
    int height;
};

// Supplies an atlas with fixed icon sizes, so that tap positions can be calculated from an entry's
// index.
class StripsTest : public ::testing::Test {
  protected:
    // The current constants are saved in the initializer list, before the body overwrites them.
    StripsTest()
        : saved_{Constants::INTERFACE_SCALE, Constants::STAGE_WIDTH, Constants::STAGE_HEIGHT} {
        use({1, 320, 480});
        // Icons 20 points wide: all thirteen presets fit on the smallest stage.
        std::vector<testing_support::AtlasEntry> entries;
        // Thirteen icons of 20 points take 260 of the 320 points, so each can be tapped without
        // scrolling.
        for (int i = 1; i <= 13; ++i) entries.push_back({"Qvl_iph_" + std::to_string(i), 20, 20});
        for (const char* name : FILTER_TEXTURES) entries.push_back({name, 30, 30});
        entries.push_back({IconStrip::SELECTED_MARK, 30, 30});
        auto assets = std::make_shared<display::AssetManager>();
        assets->addTextureAtlas("test", testing_support::makeAtlas(entries));
        App::setAssets(assets);
    }
    // Constants and assets are global, and without this the next test would inherit them.
    ~StripsTest() override {
        use(saved_);
        App::setAssets(nullptr);
    }

    void use(const StageSetting& s) {
        Constants::INTERFACE_SCALE = s.interfaceScale;
        Constants::init(s.width, s.height);
    }

    // Shows the strip and records the indices of its events of that name.
    template <typename Strip>
    std::shared_ptr<Strip> show(const std::string& event) {
        auto strip = std::make_shared<Strip>();
        strip->addEventListener(event, [this](runtime::Event& e) {
            EXPECT_FALSE(e.bubbles);
            // The fallback -100 is no valid index, so an event lacking a number shows up as a
            // mismatch.
            events_.push_back(e.dataAs<int>(-100));
        });
        display_->stage().addChild(strip);
        return strip;
    }

    // Taps the middle of entry `index` of a strip at (0, 0), entries `width` wide.
    void tapEntry(const IconStrip& strip, int index, double width) {
        // Entry 3 of width 30 is tapped at x = 3 * 30 + 15 = 105, ten points below the top edge of
        // the list. This holds only while the list is unscrolled.
        tap(*display_, index * width + width / 2, strip.list()->y() + 10);
    }

    StageSetting saved_;
    std::unique_ptr<display::Display> display_ =
        std::make_unique<display::Display>(nullptr, 320, 480);
    std::vector<int> events_;
};

}  // namespace

TEST_F(StripsTest, TheFirstThumbnailSendsNewFilterWithZero) {
    auto strip = show<FilterView>(FilterView::NEW_FILTER);
    tapEntry(*strip, 0, 30);
    EXPECT_EQ(events_, std::vector<int>{0});
}

// An event marks a change of selection, not a tap: repeating the chosen entry is silent, but
// returning to an earlier one reports it again.
TEST_F(StripsTest, AThumbnailAnotherAndTheFirstAgainSendThreeEvents) {
    auto strip = show<FilterView>(FilterView::NEW_FILTER);
    tapEntry(*strip, 0, 30);
    tapEntry(*strip, 0, 30);  // already chosen: nothing
    tapEntry(*strip, 3, 30);
    tapEntry(*strip, 0, 30);
    EXPECT_EQ(events_, (std::vector<int>{0, 3, 0}));
}

TEST_F(StripsTest, EveryPresetIconSendsItsIndex) {
    auto strip = show<WarpView>(WarpView::NEW_WARP);
    tapEntry(*strip, 12, 20);  // "Qvl_iph_13": preset id 13
    tapEntry(*strip, 12, 20);
    tapEntry(*strip, 0, 20);
    // The event carries the zero-based position, one less than the number in the icon's name.
    EXPECT_EQ(events_, (std::vector<int>{12, 0}));
    EXPECT_EQ(strip->list()->dataProvider().size(), 13u);
}

struct LayoutCase {
    StageSetting stage;
    double height, width, y;
};

class StripLayoutTest : public StripsTest, public ::testing::WithParamInterface<LayoutCase> {};

// Each strip is laid out, moved away by hand and then resized, which must put it back in place.
TEST_P(StripLayoutTest, TheListLiesAlongTheBottomAndFollowsResizes) {
    const LayoutCase c = GetParam();
    const StageSetting s = c.stage;
    use(s);
    display_ = std::make_unique<display::Display>(nullptr, s.width, s.height);
    for (bool warp : {true, false}) {
        SCOPED_TRACE(warp ? "WarpView" : "FilterView");
        std::shared_ptr<IconStrip> strip;
        if (warp) {
            strip = show<WarpView>(WarpView::NEW_WARP);
        } else {
            strip = show<FilterView>(FilterView::NEW_FILTER);
        }
        const auto& list = strip->list();
        ASSERT_TRUE(list);
        EXPECT_DOUBLE_EQ(list->listHeight(), c.height);
        EXPECT_DOUBLE_EQ(list->listWidth(), c.width);
        EXPECT_DOUBLE_EQ(list->x(), 0);
        EXPECT_DOUBLE_EQ(list->y(), c.y);
        EXPECT_DOUBLE_EQ(list->itemRendererAt(0)->itemHeight(), c.height);

        list->setPosition(5, 5);
        // The stage grows by one point while Constants stays as it was. The expected y is
        // unchanged, so the position follows the constants and not the actual stage size.
        display_->stage().setSize(s.width + 1, s.height + 1);
        EXPECT_DOUBLE_EQ(list->x(), 0);
        EXPECT_DOUBLE_EQ(list->y(), c.y);
        display_->stage().setSize(s.width, s.height);
        // Removing the strip leaves the stage free for the second kind.
        strip->removeFromParent(true);
    }
}

// In both cases the list starts 110 points times the scale above the bottom: 480 - 110 = 370 and
// 1024 - 220 = 804. Its height is 60 times the scale, which leaves 50 times the scale free
// underneath.
INSTANTIATE_TEST_SUITE_P(InterfaceScales, StripLayoutTest,
                         ::testing::Values(LayoutCase{{1, 320, 480}, 60, 320, 370},
                                           LayoutCase{{2, 768, 1024}, 120, 768, 804}),
                         [](const auto& info) {
                             return "scale" + std::to_string(int(info.param.stage.interfaceScale));
                         });

TEST_F(StripsTest, AfterDisposeAResizeDoesNothing) {
    auto strip = show<FilterView>(FilterView::NEW_FILTER);
    // A weak pointer watches the list without keeping it alive, so its expiry proves that the
    // strip let go of the last reference.
    std::weak_ptr<ui::List> list = strip->list();
    strip->removeListeners();
    strip->removeChildren();
    strip->dispose();
    strip->dispose();
    EXPECT_EQ(strip->list(), nullptr);
    EXPECT_TRUE(list.expired());
    EXPECT_FALSE(display_->stage().hasEventListener(display::events::RESIZE));
    // The strip is still held here, so a resize after disposal must neither fail nor build a new
    // list.
    display_->stage().setSize(400, 600);
    EXPECT_EQ(strip->list(), nullptr);
}

TEST_F(StripsTest, RemoveListenersSilencesTheStripAndIsSafeBeforeTheList) {
    auto early = std::make_shared<WarpView>();
    early->removeListeners();
    early->dispose();  // before the list exists too
    // A strip disposed before reaching the stage must not create its list when it is added later.
    display_->stage().addChild(early);
    EXPECT_EQ(early->list(), nullptr);

    auto strip = show<WarpView>(WarpView::NEW_WARP);
    strip->removeListeners();
    tapEntry(*strip, 2, 20);
    // Only the outgoing event is silenced; the list itself still takes the tap and selects the
    // entry.
    EXPECT_EQ(strip->list()->selectedIndex(), 2);
    EXPECT_TRUE(events_.empty());
}

TEST_F(StripsTest, ADestroyedStripLeavesNoListenerOnTheStage) {
    {
        auto strip = show<WarpView>(WarpView::NEW_WARP);
        // With the parent's reference gone, the end of this block destroys the strip. No dispose
        // is called here, so the stage listener has to disappear without one.
        strip->removeFromParent();
    }
    display_->stage().setSize(400, 600);  // would reach a dead strip
    EXPECT_FALSE(display_->stage().hasEventListener(display::events::RESIZE));
}
