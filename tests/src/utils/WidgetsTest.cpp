/*
 * Checks the sizes, layout and stepping of the small interface widgets against worked numbers.
 * AnimTimer is driven by frames: the clock steps the display loop, and the timer adds up frame
 * time until a step is due and then swaps one picture of its row. MsgPopup and ProgressBar are
 * built at different scales to compare texture pixels with layout sizes, and ExportImage is given
 * input with nothing to capture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "utils/AnimTimer.h"
#include "utils/ExportImage.h"
#include "utils/MsgPopup.h"
#include "utils/ProgressBar.h"

using testing_support::SceneFixture;

class MsgPopupTest : public SceneFixture {};

// The text box doubles exactly at scale 2, but the background goes from 250 by 150 to 499 by 299,
// so its size cannot be had by doubling.
TEST_F(MsgPopupTest, SizesFollowTheInterfaceScale) {
    struct Case {
        double scale;
        int bgW, bgH;
        double boxW, boxH, boxX, boxY;
    };
    for (const Case& c :
         {Case{1, 250, 150, 200, 120, 25, 14.5}, Case{2, 499, 299, 400, 240, 50, 29}}) {
        SCOPED_TRACE(c.scale);
        // Set before the popup is built, because its sizes are checked straight after
        // construction.
        Constants::INTERFACE_SCALE = c.scale;
        MsgPopup bubble("Saving to albums...");
        ASSERT_EQ(bubble.numChildren(), 2);
        EXPECT_EQ(bubble.getChildAt(0), bubble.background());
        EXPECT_EQ(bubble.background()->texture()->nativeWidth(), c.bgW);
        EXPECT_EQ(bubble.background()->texture()->nativeHeight(), c.bgH);
        EXPECT_EQ(bubble.background()->texture()->scale(), 1);
        EXPECT_EQ(bubble.background()->x(), 0);
        const auto& text = bubble.textField();
        EXPECT_EQ(text->width(), c.boxW);
        EXPECT_EQ(text->height(), c.boxH);
        EXPECT_EQ(text->x(), c.boxX);
        EXPECT_EQ(text->y(), c.boxY);
        EXPECT_EQ(text->color(), 0xFFFFFFu);
        EXPECT_EQ(text->hAlign(), display::TextField::HAlign::Center);
        EXPECT_EQ(text->vAlign(), display::TextField::VAlign::Center);
    }
}

// The name is compared with its case: "helvetica" gets NATIVE_SIZE just as Arial does, yet
// fontName still returns the name as given.
TEST_F(MsgPopupTest, OnlyHelveticaTakesTheGivenSize) {
    struct Case {
        const char* font;
        int size;
        double expected;
    };
    for (const Case& c : {Case{"Helvetica", 18, 18}, Case{"Helvetica", 30, 30},
                          Case{"Arial", 30, display::TextField::NATIVE_SIZE},
                          Case{"helvetica", 18, display::TextField::NATIVE_SIZE}}) {
        SCOPED_TRACE(c.font + std::string(" ") + std::to_string(c.size));
        MsgPopup bubble("Hi", c.font, c.size, true, 0, 0x87D1FF, true);
        EXPECT_EQ(bubble.textField()->fontSize(), c.expected);
        EXPECT_EQ(bubble.textField()->fontName(), c.font);
        EXPECT_TRUE(bubble.textField()->bold());
    }
}

TEST_F(MsgPopupTest, WithoutBackgroundOnlyTheText) {
    MsgPopup bubble("Hi", "Helvetica", 18, false);
    EXPECT_EQ(bubble.numChildren(), 1);
    EXPECT_FALSE(bubble.background());
    // A second dispose must do no harm, also when there is no background to release.
    bubble.dispose();
    bubble.dispose();
}

namespace {

// How many pictures of the row are "loadend" pictures.
int turned(const AnimTimer& a) {
    int n = 0;
    // Compares pointers, not looks. The row c must exist, so this may be called only between start
    // and stop.
    for (const auto& child : a.c->children()) {
        for (const auto& end : a.vecloadend) n += child == end;
    }
    return n;
}

class AnimTimerTest : public SceneFixture {
  protected:
    // Puts `busy` on the stage and starts it and the frame loop.
    std::shared_ptr<AnimTimer> running(std::shared_ptr<AnimTimer> busy,
                                       std::optional<double> secStep = 0.19) {
        stage().addChild(busy);
        // Passing nullopt leaves the timer without a step time.
        if (secStep) busy->setSecStep(*secStep);
        busy->start();
        display_->start();
        return busy;
    }
    // Runs the display's frame loop one frame at a time.
    void frames(int n) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(clock_->step());
    }
};

}  // namespace

// With 0.19 s steps at 60 frames a second a picture turns every 12th frame
// (11 frames are 0.183 s, 12 are 0.2 s); after the fourth the full row shows
// for one frame, then the cycle starts over from all "loadstart" pictures.
TEST_F(AnimTimerTest, CycleFrameByFrame) {
    auto busy = running(std::make_shared<AnimTimer>("Working", "Helvetica", 4, 16, true));
    const struct {
        int frame;
        int turned;
    } expected[] = {{1, 0},  {11, 0}, {12, 1}, {23, 1}, {24, 2}, {36, 3},
                    {47, 3}, {48, 4}, {49, 0}, {60, 0}, {61, 1}};
    int at = 0;
    for (const auto& e : expected) {
        // frames takes a count, not a target: going from frame 12 to 23 runs 11.
        frames(e.frame - at);
        at = e.frame;
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(turned(*busy), e.turned);
        // A turn swaps one picture for another, so the row keeps its four children.
        EXPECT_EQ(busy->c->numChildren(), 4);
    }
}

// No display loop runs here, so the single frame event is sent by hand. The text is centred on the
// origin, which puts its left edge at -256 / 2 = -128.
TEST_F(AnimTimerTest, LayoutHangsTheRowUnderTheTextAndCentresTurnedPictures) {
    AnimTimer busy("Working", "Helvetica", 4, 16, false);
    EXPECT_EQ(busy.t->fontSize(), 16);  // times INTERFACE_SCALE 1
    EXPECT_EQ(busy.t->color(), 0xF5A503u);
    busy.setSecStep(0.01);
    busy.start();
    EXPECT_EQ(busy.t->x(), -128);  // 0.8 x 320 = 256 wide
    EXPECT_EQ(busy.t->y(), -120);
    // Step 64 points, pictures 32 apart; the row is 96 + 10 wide.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(busy.vecloadstart[i]->x(), i * 32.0);
    // The row starts at the text's left edge and moves right by 0.53 x 106 = 56.18, to -71.82.
    EXPECT_DOUBLE_EQ(busy.c->x(), -128 + 0.53 * 106);
    // 0.02 s is past the 0.01 s step, so this one event turns the first picture.
    busy.dispatchEvent("enterFrame", 0.02);
    const auto& end = busy.vecloadend[0];
    EXPECT_EQ(end->parent(), busy.c.get());
    // A pivot of half the extra size lets the larger picture keep the x of the one it replaces and
    // still sit centred on it.
    EXPECT_EQ(end->pivotX(), 2);  // (14 - 10) / 2
    EXPECT_EQ(end->pivotY(), 1);  // (12 - 10) / 2
    EXPECT_EQ(end->x(), 0);
}

// Thirty frames hold two turns, at 12 and 24. setText leaves the cycle alone, so six more frames
// reach the third turn at 36.
TEST_F(AnimTimerTest, TextChangesAtOnceWhileRunning) {
    auto busy = running(std::make_shared<AnimTimer>());
    EXPECT_EQ(busy->t->text(), "Action!");
    frames(30);
    busy->setText("Rendering...");
    EXPECT_EQ(busy->t->text(), "Rendering...");
    EXPECT_EQ(busy->currentI, 2);
    frames(6);
    EXPECT_EQ(turned(*busy), 3);
}

// stop empties the timer and drops the row but leaves currentI at 2; it is start that sets the
// index and time back to 0.
TEST_F(AnimTimerTest, StopThenStartBeginsAFreshCycle) {
    auto busy = running(std::make_shared<AnimTimer>());
    frames(30);
    busy->stop();
    EXPECT_EQ(busy->numChildren(), 0);
    EXPECT_FALSE(busy->c);
    frames(30);  // no stepping while stopped
    EXPECT_EQ(busy->currentI, 2);
    busy->start();
    busy->start();  // a second start adds no second handler
    EXPECT_EQ(busy->currentI, 0);
    EXPECT_EQ(busy->currentTime, 0);
    EXPECT_EQ(turned(*busy), 0);
    // With a doubled handler the time would run twice as fast and the first turn would come by
    // frame 6, so no turn at frame 11 rules that out.
    frames(11);
    EXPECT_EQ(turned(*busy), 0);
    frames(1);
    EXPECT_EQ(turned(*busy), 1);
}

// The single picture turns at frame 12, is back at 13 and turns again at 25, so the frame that
// shows the full row is kept even for a row of one.
TEST_F(AnimTimerTest, OnePictureCyclesChangeShowRestart) {
    auto busy = running(std::make_shared<AnimTimer>("x", "Helvetica", 1));
    EXPECT_EQ(busy->vecloadstart[0]->x(), 0);
    frames(12);
    EXPECT_EQ(turned(*busy), 1);
    frames(1);
    EXPECT_EQ(turned(*busy), 0);
    frames(12);
    EXPECT_EQ(turned(*busy), 1);
}

// A hundred frames are about 1.67 s, enough for eight turns at the usual 0.19 s. The two children
// are the text and the row.
TEST_F(AnimTimerTest, WithoutAStepTimeItNeverSteps) {
    auto busy = running(std::make_shared<AnimTimer>(), std::nullopt);
    frames(100);
    EXPECT_EQ(busy->c->numChildren(), 4);
    EXPECT_EQ(turned(*busy), 0);
    EXPECT_EQ(busy->numChildren(), 2);
}

class ProgressBarTest : public SceneFixture {};

// The bar lies 4 in from each edge, so a full one is 175 - 8 = 167 wide and 20 - 8 = 12 high, and
// half is 83.5. NaN has to read back as 0, though it compares false with both limits.
TEST_F(ProgressBarTest, RatioIsClampedAndScalesTheBar) {
    struct Case {
        const char* name;
        double written, read, barWidth;
    };
    ProgressBar bar(175, 20);
    for (const Case& c : {Case{"below", -0.3, 0, 0}, Case{"above", 1.7, 1, 167},
                          Case{"half", 0.5, 0.5, 83.5}, Case{"nan", std::nan(""), 0, 0}}) {
        SCOPED_TRACE(c.name);
        bar.setRatio(c.written);
        EXPECT_EQ(bar.ratio(), c.read);
        EXPECT_DOUBLE_EQ(bar.mBar->width(), c.barWidth);
    }
    EXPECT_EQ(bar.mBar->x(), 4);
    EXPECT_EQ(bar.mBar->y(), 4);
    EXPECT_DOUBLE_EQ(bar.mBar->height(), 12);
    EXPECT_EQ(bar.mBar->vertexColor(0), 0xEEEEEEu);
    EXPECT_EQ(bar.mBar->vertexColor(3), 0xAAAAAAu);
    EXPECT_EQ(bar.getChildAt(0), bar.mBackground);
}

TEST_F(ProgressBarTest, BackgroundIsDrawnAtTheContentScale) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Comes before the bar is built, whose texture takes the scale: at 2 it has 350 by 40
        // pixels while the layout size stays 175 by 20.
        display_->setViewPort({0, 0, 320 * scale, 480 * scale});
        ProgressBar bar(175, 20);
        const auto& texture = bar.mBackground->texture();
        EXPECT_EQ(texture->nativeWidth(), int(175 * scale));
        EXPECT_EQ(texture->nativeHeight(), int(20 * scale));
        EXPECT_EQ(bar.mBackground->width(), 175);
        EXPECT_EQ(bar.mBackground->height(), 20);
        bar.dispose();
        EXPECT_TRUE(texture->disposed());
    }
}

// No object, a sprite without content and a quad half a point wide, less than one whole pixel, all
// give null, so callers must check the result before using it.
TEST(ExportImageTest, NothingToCaptureGivesNull) {
    EXPECT_EQ(ExportImage::copyAsBitmapData(nullptr), nullptr);
    display::Sprite empty;
    EXPECT_EQ(ExportImage::copyAsBitmapData(&empty), nullptr);
    display::Quad sliver(0.5, 40);
    EXPECT_EQ(ExportImage::copyAsBitmapData(&sliver), nullptr);
}
