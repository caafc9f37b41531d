/*
 * Runs the frame loop against a real GPU context under a manual clock and checks both the number
 * of frames drawn and the pixels left in the back buffer. A frame can run without drawing, so
 * framesRun and framesDrawn are counted apart. SetUp draws the first picture and lets the loop
 * fall asleep; tests then make a change, advance the clock and read pixels back. Counts are taken
 * as differences from a value saved before the change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Image.h"
#include "display/Quad.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "runtime/ManualClock.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"
#include "tween/Tween.h"

using namespace display;

// The frame loop with a GPU: which frames it draws into the back buffer.
namespace {

// Blue without alpha: its red channel is 0, which the text test relies on to find white letters.
constexpr std::uint32_t STAGE = 0x0000FF;

// Holds a red 100 by 100 quad at the origin of a blue stage, the picture each test starts from.
class FrameLoopDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        // Without a context the skip returns from here and the test body isn't run. TearDown still
        // runs, and resetting the empty display pointer does nothing.
        if (!context_) GTEST_SKIP();
        display_ = std::make_unique<Display>(context_, 320, 480);
        display_->stage().setColor(STAGE);
        quad_ = std::make_shared<Quad>(100, 100, 0xFF0000);
        display_->stage().addChild(quad_);
        display_->start();
        // Leaves the loop asleep with exactly one frame drawn, so any further frame comes from the
        // test itself.
        run(Display::LINGER_MS + 100);
    }
    // Destroys the display before the fixture's members go, so the manual clock is still in place
    // at that point.
    void TearDown() override { display_.reset(); }

    void run(double ms) {
        for (double t = 0; t < ms; t += 10) clock_->advance(10);
    }
    // The back buffer's colour at a stage point (one pixel a point).
    std::uint32_t pixel(int x, int y) {
        // Copies the whole back buffer for each call and drops the alpha, so colours compare as
        // plain RGB.
        raster::BitmapData pixels(320, 480, false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        return pixels.getPixel32(x, y) & 0xFFFFFF;
    }
    bool near(std::uint32_t got, std::uint32_t want) {
        // Both alphas are forced to full so that only colour can differ; up to 3 is accepted for
        // rounding on the GPU.
        return testing_support::channelDistance(got | 0xFF000000, want | 0xFF000000) <= 3;
    }

    runtime::ManualClock::Scope clock_;
    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<Display> display_;
    std::shared_ptr<Quad> quad_;
};

TexturePtr solid(std::uint32_t argb) {
    return Texture::fromBitmapData(raster::BitmapData(20, 20, true, argb));
}

}  // namespace

// More frames run during the linger than are drawn: with nothing changed after the first, the rest
// leave the back buffer alone.
TEST_F(FrameLoopDrawTest, TheFirstFrameIsDrawnAndAnIdleStageDrawsNoMore) {
    EXPECT_EQ(display_->framesDrawn(), 1u);
    EXPECT_TRUE(near(pixel(50, 50), 0xFF0000));
    EXPECT_FALSE(display_->isAwake());
    EXPECT_EQ(clock_->pending(), 0u);
    const auto runs = display_->framesRun();
    run(60000);
    EXPECT_EQ(display_->framesDrawn(), 1u);
    EXPECT_EQ(display_->framesRun(), runs);
}

TEST_F(FrameLoopDrawTest, ATweenDrawsEveryFrameWhileItRunsAndStopsAfter) {
    auto tween = std::make_shared<tween::Tween>(quad_, 0.5);
    tween->moveTo(*quad_, 200, 0);
    display_->juggler().add(tween);
    const auto before = display_->framesDrawn();
    const auto runsBefore = display_->framesRun();
    run(500);
    const auto during = display_->framesDrawn() - before;
    EXPECT_NEAR(double(during), 30, 1);
    // Frame times summed may fall short of the end by a rounding error: one
    // more frame then finishes the tween, with nothing new to draw.
    EXPECT_NEAR(double(display_->framesRun() - runsBefore), double(during), 1);
    run(2000);
    // The one extra frame allowed here is a last step of the tween that fell just past the 500 ms.
    EXPECT_LE(display_->framesDrawn() - before, during + 1);
    // The quad now spans x from 200 to 300, and the place it left shows the stage colour again.
    EXPECT_TRUE(near(pixel(250, 50), 0xFF0000));
    EXPECT_TRUE(near(pixel(50, 50), STAGE));
}

// A change, and where the back buffer shows it afterwards.
struct Change {
    const char* name;
    // The fixture is passed as well; the rows take it as an unnamed auto& and leave it unused.
    std::function<void(FrameLoopDrawTest&, Quad&, Stage&)> make;
    int x, y;
    std::uint32_t expected;
};

// Adds the parameter to the existing fixture through WithParamInterface, since TestWithParam would
// bring in a second Test base.
class PropertyChangeTest : public FrameLoopDrawTest,
                           public ::testing::WithParamInterface<Change> {};

// The loop is asleep when the change is made, so this also proves that the change wakes it.
TEST_P(PropertyChangeTest, DrawsExactlyOneFrameThatShowsIt) {
    const Change& c = GetParam();
    const auto before = display_->framesDrawn();
    c.make(*this, *quad_, display_->stage());
    // One frame's time is enough to see it.
    clock_->advance(Display::FRAME_MS);
    EXPECT_TRUE(near(pixel(c.x, c.y), c.expected))
        << std::hex << pixel(c.x, c.y) << " want " << c.expected;
    // Long enough to run through the linger, where a change that stayed marked as pending would
    // show up as a second drawn frame.
    run(3000);
    EXPECT_EQ(display_->framesDrawn() - before, 1u);
    EXPECT_FALSE(display_->isAwake());
}

// Each sample point has another colour before the change, so a frame that wasn't drawn can't pass.
// For "Scale" the quad grows to 200 by 200 and covers (150, 150), which was blue.
const Change CHANGES[] = {
    {"Colour", [](auto&, Quad& q, Stage&) { q.setColor(0x00FF00); }, 50, 50, 0x00FF00},
    {"CornerColours",
     [](auto&, Quad& q, Stage&) {
         // Four separate calls must still add up to one drawn frame.
         for (int corner = 0; corner < 4; ++corner) q.setVertexColor(corner, 0x00FF00);
     },
     50, 50, 0x00FF00},
    {"Position", [](auto&, Quad& q, Stage&) { q.setPosition(150, 0); }, 200, 50, 0xFF0000},
    {"Scale", [](auto&, Quad& q, Stage&) { q.setScale(2); }, 150, 150, 0xFF0000},
    {"Alpha", [](auto&, Quad& q, Stage&) { q.setAlpha(0); }, 50, 50, STAGE},
    {"Visible", [](auto&, Quad& q, Stage&) { q.setVisible(false); }, 50, 50, STAGE},
    {"Removed", [](auto&, Quad& q, Stage&) { q.removeFromParent(); }, 50, 50, STAGE},
    {"StageColour", [](auto&, Quad&, Stage& s) { s.setColor(0xFFFF00); }, 200, 200, 0xFFFF00},
    {"ChildAdded",
     [](auto&, Quad&, Stage& s) { s.addChild(std::make_shared<Quad>(20, 20, 0x00FF00)); }, 10, 10,
     0x00FF00},
    {"ChildOrder",
     [](auto&, Quad& q, Stage& s) {
         // At index 0 the green quad goes beneath the red one and stays hidden there; moving the
         // red one to index 0 then brings green to the top.
         s.addChildAt(std::make_shared<Quad>(20, 20, 0x00FF00), 0);
         s.setChildIndex(&q, 0);
     },
     10, 10, 0x00FF00},
    {"ImageTexture",
     [](auto&, Quad&, Stage& s) {
         // Added while the loop sleeps, then given another texture at once.
         auto image = std::make_shared<Image>(solid(0xFF00FF00));
         s.addChild(image);
         // Adding the image and replacing its texture fall into the same frame, so green is never
         // drawn.
         image->setTexture(solid(0xFFFFFFFF));
     },
     10, 10, 0xFFFFFF},
};

INSTANTIATE_TEST_SUITE_P(Changes, PropertyChangeTest, ::testing::ValuesIn(CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

// The quad already has x = 0, and the other quad isn't in the tree, so neither call alters the
// picture.
TEST_F(FrameLoopDrawTest, ASettingThatChangesNothingShownDrawsNothing) {
    auto offStage = std::make_shared<Quad>(10, 10);
    const auto before = display_->framesDrawn();
    quad_->setX(0);
    offStage->setColor(0x00FF00);
    run(1000);
    EXPECT_EQ(display_->framesDrawn(), before);
    EXPECT_FALSE(display_->isAwake());
}

TEST_F(FrameLoopDrawTest, TextAndReleasedTexturesShowAtTheNextFrame) {
    auto image = std::make_shared<Image>(solid(0xFF00FF00));
    image->setPosition(200, 200);
    auto text = std::make_shared<TextField>(100, 40, "", "Liberation Sans", 30, 0xFFFFFF);
    text->setPosition(0, 300);
    display_->stage().addChild(image);
    display_->stage().addChild(text);
    run(100);
    EXPECT_TRUE(near(pixel(210, 210), 0x00FF00));
    // Taken after the image and the empty text have been drawn, so only the two changes below are
    // counted.
    const auto before = display_->framesDrawn();
    text->setText("WWW");
    // The image stays on the stage but its texture is gone, so it draws nothing and the stage
    // colour shows through.
    image->texture()->dispose();
    clock_->advance(Display::FRAME_MS);
    EXPECT_TRUE(near(pixel(210, 210), STAGE));
    raster::BitmapData pixels(320, 480, false, 0xFF000000);
    context_->drawToBitmapData(pixels);
    // Counts pixels in the text's box whose red is above 0x80. The blue stage has no red, so these
    // can only come from the white letters.
    int lit = 0;
    for (int y = 300; y < 340; ++y)
        for (int x = 0; x < 100; ++x) lit += (pixels.getPixel32(x, y) & 0xFF0000) > 0x800000;
    EXPECT_GT(lit, 20);
    run(1000);
    EXPECT_EQ(display_->framesDrawn() - before, 1u);
}

// Sixty calls move the quad six times, at calls 10, 20 and so on up to 60, and only those frames
// are drawn.
TEST_F(FrameLoopDrawTest, AnEnterFrameListenerKeepsTheLoopAwakeButDrawsOnlyChanges) {
    int calls = 0;
    quad_->addEventListener(events::ENTER_FRAME, this, [&](runtime::Event&) {
        // Every tenth frame moves the quad.
        if (++calls % 10 == 0) quad_->setX(quad_->x() + 1);
    });
    const auto before = display_->framesDrawn();
    run(1000);
    EXPECT_NEAR(calls, 60, 1);
    EXPECT_NEAR(double(display_->framesDrawn() - before), 6, 1);
    // Removal by the same owner key lets the loop sleep again after the linger.
    quad_->removeEventListener(events::ENTER_FRAME, this);
    run(Display::LINGER_MS + 100);
    EXPECT_FALSE(display_->isAwake());
}

// The object is drawn through the back buffer, which then holds green in place of the stage.
TEST_F(FrameLoopDrawTest, DrawingAnObjectIntoABitmapPutsTheStageBackAtTheNextFrame) {
    Quad green(320, 480, 0x00FF00);
    raster::BitmapData target(320, 480, true, 0);
    display_->drawToBitmapData(green, {}, target);
    EXPECT_TRUE(near(pixel(50, 50), 0x00FF00));
    // Nothing on the stage changed, so the drawing call itself must have marked the stage for a
    // new frame and woken the loop.
    clock_->advance(Display::FRAME_MS);
    EXPECT_TRUE(near(pixel(50, 50), 0xFF0000));
    EXPECT_TRUE(near(pixel(200, 200), STAGE));
}

TEST_F(FrameLoopDrawTest, APresentGateIsAskedForEveryDrawnFrameAndRedrawNowDrawsAgain) {
    int asked = 0;
    // The comma expression counts the call and then returns false as the gate's answer.
    Display::setPresentGate([&] { return ++asked, false; });
    quad_->setX(10);
    run(100);
    EXPECT_EQ(asked, 1);
    // The window asks for its picture: drawn again and offered again.
    context_->setRenderToBackBuffer();
    // Fills the back buffer with green, so the red found below can only come from redrawNow().
    context_->clear(0, 1, 0, 1);
    // Draws during the call itself: the clock isn't advanced before the checks.
    display_->redrawNow();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(near(pixel(50, 50), 0xFF0000));
    // The gate is shared by all displays and captures a local variable by reference, so it must be
    // cleared before this test returns.
    Display::setPresentGate({});
}
