#include <gtest/gtest.h>

#include <memory>

#include "App.h"
#include "Constants.h"
#include "display/AssetManager.h"
#include "display/Display.h"
#include "ext/FilterView.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"
#include "ui/Slider.h"
#include "ui/TestAtlas.h"

namespace {

constexpr int TOLERANCE = 3;

class StripRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        if (!context_) GTEST_SKIP();
        Constants::INTERFACE_SCALE = 1;
        Constants::init(320, 480);
        display_ = std::make_unique<display::Display>(context_, 320, 480);
        display_->stage().setColor(0x000000);
    }
    void TearDown() override {
        display_.reset();
        App::setAssets(nullptr);
    }

    raster::BitmapData frame() {
        display_->render();
        raster::BitmapData pixels(320, 480, false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        return pixels;
    }

    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
};

}  // namespace

// Seven 60-point thumbnails in a 320-point strip: dragged to its end, the
// last thumbnail shows at the right edge and the first has gone off the left.
TEST_F(StripRenderTest, TheEffectStripDrawsItsThumbnailsWhereTheyScrollTo) {
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                     0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};
    const char* names[] = {"filter_01", "filter_05", "filter_08", "filter_09",
                           "filter_17", "filter_19", "filter_21"};
    auto assets = std::make_shared<display::AssetManager>();
    for (int i = 0; i < 7; ++i) {
        assets->addTexture(names[i], display::Texture::fromBitmapData(
                                         raster::BitmapData(60, 60, true, colours[i])));
    }
    App::setAssets(assets);
    auto strip = std::make_shared<FilterView>();
    display_->stage().addChild(strip);
    const int y = 370 + 30;  // the middle of the list

    raster::BitmapData before = frame();
    EXPECT_LE(testing_support::channelDistance(before.getPixel32(30, y), colours[0]), TOLERANCE);
    EXPECT_LE(testing_support::channelDistance(before.getPixel32(310, y), colours[5]), TOLERANCE);

    testing_support::drag(*display_, 300, -300, y);
    EXPECT_DOUBLE_EQ(strip->list()->horizontalScrollPosition(), 100);
    raster::BitmapData after = frame();
    EXPECT_LE(testing_support::channelDistance(after.getPixel32(310, y), colours[6]), TOLERANCE);
    EXPECT_LE(testing_support::channelDistance(after.getPixel32(10, y), colours[1]), TOLERANCE);
}
