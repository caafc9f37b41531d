#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ShellHarness.h"
#include "scenes/InfoScreen.h"
#include "utils/MsgPopup.h"
#include "utils/ProgressBar.h"

using shell_test::ShellHarness;

// The interface in points on each kind of screen, with the real artwork:
// the menu's buttons, the information button, Back, the loading bar and a
// bubble. Phones show the 320-point design (the small Android's photo
// buttons at 0.75); the retina tablets show it twice as large.
namespace {

struct Screen {
    const char* profile;
    int stageWidth, stageHeight;
    double photoButton;  // the photo buttons' scale once grown
    double interface;    // the artwork's size factor: 2 on the retina tablets
};

class InterfaceSizesTest : public ::testing::TestWithParam<Screen> {};

void expectInside(const display::DisplayObject& object, int width, int height) {
    const raster::Rect b = object.getBounds(nullptr);
    EXPECT_GE(b.left(), 0);
    EXPECT_GE(b.top(), 0);
    EXPECT_LE(b.right(), width);
    EXPECT_LE(b.bottom(), height);
}

}  // namespace

TEST_P(InterfaceSizesTest, EveryPieceHasItsSizeInPointsAndStaysOnTheStage) {
    const Screen& s = GetParam();
    ShellHarness h;
    h.launch(s.profile);
    for (int i = 0; i < 100 && !h.app(); ++i) h.clock->advance(10);
    ASSERT_TRUE(h.app());
    EXPECT_EQ(Constants::STAGE_WIDTH, s.stageWidth);
    EXPECT_EQ(Constants::STAGE_HEIGHT, s.stageHeight);

    // The loading bar: 175 by 20 points on every screen.
    std::shared_ptr<ProgressBar> bar;
    for (const auto& child : h.app()->children()) {
        if (auto b = std::dynamic_pointer_cast<ProgressBar>(child)) bar = b;
    }
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->width(), 175);
    EXPECT_DOUBLE_EQ(bar->height(), 20);

    h.untilMenu();
    h.clock->advance(4000);
    App& app = *h.app();
    for (const auto& button : {app.cameraButton(), app.galleryButton(), app.facebookButton()}) {
        EXPECT_NEAR(button->width(), 80 * s.photoButton * s.interface, 1e-6);
        EXPECT_NEAR(button->height(), 96 * s.photoButton * s.interface, 1e-6);
        expectInside(*button, s.stageWidth, s.stageHeight);
    }
    EXPECT_DOUBLE_EQ(app.infoButton()->width(), 32 * s.interface);
    expectInside(*app.infoButton(), s.stageWidth, s.stageHeight);

    h.tapCentre(*app.infoButton());
    ASSERT_NE(std::dynamic_pointer_cast<InfoScreen>(app.currentScene()), nullptr);
    const auto& back = app.currentScene()->mBackButton;
    EXPECT_DOUBLE_EQ(back->width(), 60 * s.interface);
    EXPECT_DOUBLE_EQ(back->height(), 32 * s.interface);
    expectInside(*back, s.stageWidth, s.stageHeight);

    // A bubble is 250 by 150 points at interface scale 1, 499 by 299 at 2.
    const MsgPopup bubble("Saving to albums...");
    EXPECT_DOUBLE_EQ(bubble.width(), 249 * Constants::INTERFACE_SCALE + 1);
    EXPECT_DOUBLE_EQ(bubble.height(), 149 * Constants::INTERFACE_SCALE + 1);
    EXPECT_DOUBLE_EQ(Constants::INTERFACE_SCALE, s.interface);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InterfaceSizesTest,
    ::testing::Values(Screen{"iphone3", 320, 480, 1, 1}, Screen{"android-320x480", 320, 480, 1, 1},
                      Screen{"android-480x800", 240, 400, 0.75, 1},
                      Screen{"iphone4", 320, 480, 1, 1}, Screen{"phone", 320, 480, 1, 1},
                      Screen{"iphone6", 375, 667, 1, 1}, Screen{"ipad-retina", 768, 1024, 1, 2}),
    [](const auto& info) {
        std::string name = info.param.profile;
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });
