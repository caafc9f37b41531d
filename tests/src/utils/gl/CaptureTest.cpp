/*
 * Puts display objects on a stage, draws them through the GPU context and probes single pixels of
 * what comes back. The fixture gives each test its own 320 by 480 display on the context that
 * gpuContext() hands out. One test reads the back buffer after a render, the other has ExportImage
 * capture one object and then checks that the back buffer still has the display's size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Constants.h"
#include "display/Display.h"
#include "display/Quad.h"
#include "display/Sprite.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"
#include "utils/ExportImage.h"
#include "utils/MsgPopup.h"

namespace {

bool near(std::uint32_t got, std::uint32_t want) {
    // Alpha counts as a channel here, so transparent black does not pass for 0xFF000000.
    return testing_support::channelDistance(got, want) <= 3;
}

class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = testing_support::gpuContext();
        // The skip leaves SetUp at this point, yet googletest still calls TearDown, which then
        // resets an empty display_.
        if (!context_) GTEST_SKIP();
        Constants::init(320, 480);
        Constants::INTERFACE_SCALE = 1;
        display_ = std::make_unique<display::Display>(context_, 320, 480);
    }
    void TearDown() override {
        display_.reset();
        Constants::INTERFACE_SCALE = 2;
    }
    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
};

}  // namespace

// Form 0 is an ellipse in the box from (1, 1), any other form a rectangle;
// the strip at the left and top stays clear.
TEST_F(CaptureTest, BubbleBackgroundIsAnEllipseOrARectangle) {
    for (const int form : {0, 1, 2, -1}) {
        SCOPED_TRACE(form);
        // The bubble of the previous pass has to go, or it would show in the pixels of the next
        // form.
        display_->stage().removeChildren(0, -1, true);
        display_->stage().addChild(std::make_shared<MsgPopup>("", "Helvetica", 18, true, form));
        display_->render();
        raster::BitmapData pixels(320, 480, false, 0xFF000000);
        context_->drawToBitmapData(pixels);
        EXPECT_TRUE(near(pixels.getPixel32(125, 75), 0xFF87D1FF));
        // Near the box's corner the forms differ: a rectangle covers this point, an ellipse curves
        // away from it.
        EXPECT_TRUE(near(pixels.getPixel32(6, 6), form == 0 ? 0xFF000000 : 0xFF87D1FF));
        EXPECT_TRUE(near(pixels.getPixel32(0, 0), 0xFF000000));
        EXPECT_TRUE(near(pixels.getPixel32(252, 75), 0xFF000000));
    }
}

// The capture keeps the object's own scale, takes its position out, and
// comes back opaque, black where the object shows nothing.
TEST_F(CaptureTest, CopyAsBitmapDataCapturesTheObjectAtItsOwnSize) {
    auto root = std::make_shared<display::Sprite>();
    display_->stage().addChild(root);
    auto view = std::make_shared<display::Sprite>();
    auto red = std::make_shared<display::Quad>(40, 30, 0xFF0000);
    auto green = std::make_shared<display::Quad>(20, 10, 0x00FF00);
    green->setPosition(40, 0);
    view->addChild(red);
    view->addChild(green);
    view->setPosition(100, 100);
    view->setScale(2);
    root->addChild(view);

    const auto bitmap = ExportImage::copyAsBitmapData(view.get());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 120);
    EXPECT_EQ(bitmap->height(), 60);
    EXPECT_TRUE(bitmap->transparent());
    // At scale 2 this is (5, 5) of the view, inside the red quad; (110, 40) is (55, 20), below the
    // 10 high green one.
    EXPECT_TRUE(near(bitmap->getPixel32(10, 10), 0xFFFF0000));
    EXPECT_TRUE(near(bitmap->getPixel32(110, 5), 0xFF00FF00));
    EXPECT_TRUE(near(bitmap->getPixel32(110, 40), 0xFF000000));
    EXPECT_EQ(context_->backBufferWidth(), 320);
    EXPECT_EQ(context_->backBufferHeight(), 480);
}
