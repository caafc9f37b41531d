#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/GpuContextRelease.h"
#include "ui/Slider.h"

using editor_test::EditorTest;
using editor_test::EventLog;
using editor_test::skinHeight;
using editor_test::skinWidth;

namespace {

struct Placement {
    const char* name;
    int stageW, stageH;
    int photoW, photoH;
    double scale;
    int pw, ph;
    double x, y;
};

class PlacementTest : public EditorTest, public ::testing::WithParamInterface<Placement> {};

}  // namespace

// The photo fills the free area (the stage less 160 points of height) as far
// as it can without being enlarged, centred across and in the free height.
TEST_P(PlacementTest, PictureFitsTheFreeArea) {
    const Placement& p = GetParam();
    Constants::init(p.stageW, p.stageH);
    App::_statImage = std::make_shared<raster::BitmapData>(p.photoW, p.photoH, false, 0xFF336699);
    App::staticfaces.clear();
    QuorvelFaceScene& scene = open();
    EXPECT_NEAR(scene.scale(), p.scale, 1e-9);
    EXPECT_EQ(scene.pictureWidth(), p.pw);
    EXPECT_EQ(scene.pictureHeight(), p.ph);
    EXPECT_DOUBLE_EQ(scene.view()->x(), p.x);
    EXPECT_DOUBLE_EQ(scene.view()->y(), p.y);
    EXPECT_FALSE(scene.view()->touchable());
    // The area shows the bare picture, at its size.
    ASSERT_EQ(scene.view()->numChildren(), 1);
    EXPECT_EQ(scene.view()->getChildAt(0), scene.mainpic());
    EXPECT_DOUBLE_EQ(scene.mainpic()->width(), p.pw);
    EXPECT_DOUBLE_EQ(scene.mainpic()->height(), p.ph);
}

INSTANTIATE_TEST_SUITE_P(Examples, PlacementTest,
                         ::testing::Values(Placement{"landscape_on_320x480", 320, 480, 960, 720,
                                                     1.0 / 3, 320, 240, 0, 120},
                                           Placement{"portrait_on_320x568", 320, 568, 720, 960,
                                                     0.425, 306, 408, 7, 80},
                                           Placement{"small_photo_not_enlarged", 320, 480, 200, 100,
                                                     1, 200, 100, 60, 190}),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture on screen is the photo scaled down, with the background and
// the back button around it.
TEST_F(EditorTest, ThePictureShowsOnScreen) {
    App::_statImage = std::make_shared<raster::BitmapData>(960, 720, false, 0xFF336699);
    App::staticfaces.clear();
    QuorvelFaceScene& scene = open();
    const raster::BitmapData screen = frame();
    EXPECT_EQ(scene.numChildren() >= 3, true);
    // The picture is 320 by 240 at (0, 120): pixels 0..640 by 240..720.
    EXPECT_LE(testing_support::channelDistance(screen.getPixel32(320, 480), 0xFF336699), 3);
    EXPECT_LE(testing_support::channelDistance(screen.getPixel32(630, 250), 0xFF336699), 3);
    EXPECT_GT(testing_support::channelDistance(screen.getPixel32(320, 236), 0xFF336699), 3);
}
