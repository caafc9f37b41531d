/*
 * Renders the effect strip through a real GPU context and checks single pixels of the frames read
 * back from it. The fixture builds a 320 by 480 display on a black stage, and each test registers
 * solid-coloured textures with the App, puts a FilterView on the stage, sends it a drag or a tap
 * and compares frames taken before and after. The textures are process-wide state, so they are set
 * before the strip is built and cleared after the test. Without a GPU context the tests are
 * skipped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "App.h"
#include "Constants.h"
#include "display/AssetManager.h"
#include "display/Display.h"
#include "ext/FilterView.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"
#include "support/TestAtlas.h"
#include "ui/Slider.h"

namespace {

// Upper bound on channelDistance for two colours to count as equal, which leaves room for small
// rounding in the GPU's blending and readback.
constexpr int TOLERANCE = 3;

class StripRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        // GoogleTest still calls TearDown after a skip here, so TearDown has to cope with a
        // display that was never made.
        if (!context_) GTEST_SKIP();
        Constants::INTERFACE_SCALE = 1;
        // At scale 1 and this size one point is one pixel, so the tests can use layout positions
        // directly as pixel coordinates.
        Constants::init(320, 480);
        display_ = std::make_unique<display::Display>(context_, 320, 480);
        display_->stage().setColor(0x000000);
    }
    void TearDown() override {
        // The display goes first, so the stage is taken down while the assets are still
        // registered. Clearing them keeps this test's textures out of the next one.
        display_.reset();
        App::setAssets(nullptr);
    }

    // Draws the stage as it stands now and copies the result out. The bitmap has the display's own
    // size, so getPixel32 takes stage coordinates.
    raster::BitmapData frame() {
        display_->render();
        raster::BitmapData pixels(320, 480, false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        return pixels;
    }

    // Borrowed from the test support; the fixture does not free it.
    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
};

}  // namespace

// Seven 60-point thumbnails in a 320-point strip: dragged to its end, the
// last thumbnail shows at the right edge and the first has gone off the left.
TEST_F(StripRenderTest, TheEffectStripDrawsItsThumbnailsWhereTheyScrollTo) {
    // Seven distinct colours, so that a pixel tells which thumbnail lies under it.
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                     0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};
    const char* names[] = {"filter_01", "filter_05", "filter_08", "filter_09",
                           "filter_17", "filter_19", "filter_21"};
    auto assets = std::make_shared<display::AssetManager>();
    for (int i = 0; i < 7; ++i) {
        assets->addTexture(names[i], display::Texture::fromBitmapData(
                                         raster::BitmapData(60, 60, true, colours[i])));
    }
    // No mark shows: nothing is chosen.
    assets->addTexture(IconStrip::SELECTED_MARK, display::Texture::fromBitmapData(
                                                     raster::BitmapData(60, 60, true, 0xFF000000)));
    App::setAssets(assets);
    auto strip = std::make_shared<FilterView>();
    display_->stage().addChild(strip);
    const int y = 370 + 30;  // the middle of the list

    raster::BitmapData before = frame();
    EXPECT_LE(testing_support::channelDistance(before.getPixel32(30, y), colours[0]), TOLERANCE);
    // Thumbnail 5 covers x 300 to 360, so only its first 20 points are inside the frame.
    EXPECT_LE(testing_support::channelDistance(before.getPixel32(310, y), colours[5]), TOLERANCE);

    // The pull of 600 points is far more than the strip can scroll. Its content is 7 * 60 = 420
    // wide in a view of 320, so the position has to stop at 100.
    testing_support::drag(*display_, 300, -300, y);
    EXPECT_DOUBLE_EQ(strip->list()->horizontalScrollPosition(), 100);
    raster::BitmapData after = frame();
    // With the strip scrolled by 100, x 310 shows content position 410, in thumbnail 6 (360 to
    // 420), and x 10 shows 110, in thumbnail 1 (60 to 120).
    EXPECT_LE(testing_support::channelDistance(after.getPixel32(310, y), colours[6]), TOLERANCE);
    EXPECT_LE(testing_support::channelDistance(after.getPixel32(10, y), colours[1]), TOLERANCE);
}

// The chosen effect wears the mark over its thumbnail; the others show
// theirs bare, and choosing another moves the mark.
TEST_F(StripRenderTest, TheChosenEffectWearsTheMark) {
    auto assets = std::make_shared<display::AssetManager>();
    for (const char* name : {"filter_01", "filter_05", "filter_08", "filter_09", "filter_17",
                             "filter_19", "filter_21"}) {
        assets->addTexture(
            name, display::Texture::fromBitmapData(raster::BitmapData(60, 60, true, 0xFF00FF00)));
    }
    // A black frame four points wide, clear inside.
    raster::BitmapData mark(60, 60, true, 0x00000000);
    mark.fillRect({0, 0, 60, 4}, 0xFF000000);
    mark.fillRect({0, 56, 60, 4}, 0xFF000000);
    mark.fillRect({0, 0, 4, 60}, 0xFF000000);
    mark.fillRect({56, 0, 4, 60}, 0xFF000000);
    assets->addTexture(IconStrip::SELECTED_MARK, display::Texture::fromBitmapData(mark));
    App::setAssets(assets);
    auto strip = std::make_shared<FilterView>();
    display_->stage().addChild(strip);
    const int top = 370;
    // Samples the middle of an item one row below its top edge. That row lies within the mark's
    // four-point border, so it is black under the mark and green without it.
    const auto framed = [&](const raster::BitmapData& f, int item) {
        return testing_support::channelDistance(f.getPixel32(item * 60 + 30, top + 1),
                                                0xFF000000) <= TOLERANCE;
    };
    const auto bare = [&](const raster::BitmapData& f, int item) {
        return testing_support::channelDistance(f.getPixel32(item * 60 + 30, top + 1),
                                                0xFF00FF00) <= TOLERANCE;
    };
    raster::BitmapData none = frame();
    // Stops at item 4 because the sample for item 5 would be at x = 5 * 60 + 30 = 330, outside the
    // frame.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(bare(none, i)) << i;

    testing_support::tap(*display_, 2 * 60 + 30, top + 30);
    raster::BitmapData chosen = frame();
    EXPECT_TRUE(framed(chosen, 2));
    EXPECT_TRUE(bare(chosen, 1));
    EXPECT_TRUE(bare(chosen, 3));
    // The middle of the thumbnail shows through the mark.
    EXPECT_LE(
        testing_support::channelDistance(chosen.getPixel32(2 * 60 + 30, top + 30), 0xFF00FF00),
        TOLERANCE);

    testing_support::tap(*display_, 4 * 60 + 30, top + 30);
    raster::BitmapData moved = frame();
    // The old item must lose its mark as the new one gains it; checking item 4 alone would pass
    // with two marks showing.
    EXPECT_TRUE(bare(moved, 2));
    EXPECT_TRUE(framed(moved, 4));
}
