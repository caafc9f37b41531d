/*
 * Renders a List on a real graphics context, reads the frame back and checks colours at chosen
 * stage points to prove that items are clipped to the list's bounds and that later drawing is not.
 * SetUp builds the scene, a test may alter it, and the first colour lookup then renders the frame
 * that all later lookups share. Coordinates are in points and are scaled to pixels on reading, so
 * the same tests run at both scales.
 */
#include <gtest/gtest.h>

#include <memory>

#include "display/Display.h"
#include "support/GpuContextRelease.h"
#include "support/ImageCheck.h"
#include "ui/IconItem.h"
#include "ui/List.h"

namespace {

constexpr int TOLERANCE = 3;
constexpr std::uint32_t BLACK = 0xFF000000;
const std::uint32_t COLOURS[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

// A 100-point list at x = 50 holding three 80-point icons, drawn with
// `scale` back-buffer pixels to the point.
class ListClipTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // Without a graphics context there is nothing to read back, so the test is skipped before
        // a Display is made.
        context_ = testing_support::gpuContext();
        if (!context_) GTEST_SKIP();
        display_ = std::make_unique<display::Display>(context_, 320, 480);
        display_->setViewPort({0, 0, 320.0 * GetParam(), 480.0 * GetParam()});
        display_->stage().setColor(0x000000);
        list_ = std::make_shared<ui::List>();
        std::vector<std::any> items;
        for (std::uint32_t colour : COLOURS) {
            items.push_back(ui::IconItem{
                display::Texture::fromBitmapData(raster::BitmapData(80, 40, true, colour))});
        }
        list_->setDataProvider(std::move(items));
        list_->setSize(100, 40);
        list_->setPosition(50, 100);
        display_->stage().addChild(list_);
    }
    void TearDown() override { display_.reset(); }

    // The frame's colour at a stage point.
    std::uint32_t at(double x, double y) {
        // The frame is drawn once and kept, so changes to the scene must come before the first
        // lookup; later ones would not show.
        if (!frame_) {
            display_->render();
            frame_ = std::make_unique<raster::BitmapData>(320 * GetParam(), 480 * GetParam(), false,
                                                          BLACK);
            context_->drawToBitmapData(*frame_);
        }
        return frame_->getPixel32(int(x * GetParam()), int(y * GetParam()));
    }
    void expectColour(double x, std::uint32_t colour) {
        // y = 120 is the middle of the list, which spans 100 to 140.
        EXPECT_LE(testing_support::channelDistance(at(x, 120), colour), TOLERANCE)
            << "at x = " << x << std::hex << " got " << at(x, 120);
    }

    gpu::Context3D* context_ = nullptr;
    std::unique_ptr<display::Display> display_;
    std::shared_ptr<ui::List> list_;
    std::unique_ptr<raster::BitmapData> frame_;
};

}  // namespace

TEST_P(ListClipTest, AnItemCutByAnEdgeIsDrawnOnlyInsideTheList) {
    // The second icon spans 130..210 on the stage; the list ends at 150.
    expectColour(145, COLOURS[1]);
    // 152 and 200 lie inside the second icon's own span, so they would be green if the list did
    // not clip.
    expectColour(152, BLACK);
    expectColour(200, BLACK);
    expectColour(48, BLACK);
    expectColour(52, COLOURS[0]);
}

TEST_P(ListClipTest, ScrolledItemsAreCutAtTheLeftEdge) {
    // The content moves left by 60, which puts the second icon at 70 to 150. Unclipped, the first
    // icon would colour the points at 45 and 0.
    list_->setHorizontalScrollPosition(60);
    // The first icon now spans -10..70 on the stage.
    expectColour(45, BLACK);
    expectColour(0, BLACK);
    expectColour(55, COLOURS[0]);
    expectColour(75, COLOURS[1]);
}

TEST_P(ListClipTest, DrawingAfterTheListIsNotClipped) {
    // The bar crosses y = 120 and reaches past both sides of the list. Its ends, at 10 and 290,
    // would stay black if the list's clipping were still in force.
    auto after = std::make_shared<display::Quad>(300, 10, 0xFFFFFF);
    after->setPosition(0, 115);
    display_->stage().addChild(after);
    expectColour(10, 0xFFFFFFFF);
    expectColour(290, 0xFFFFFFFF);
}

// At scale 2 the point x = 152 is read from pixel 304.
INSTANTIATE_TEST_SUITE_P(Scale, ListClipTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "x" + std::to_string(info.param); });
