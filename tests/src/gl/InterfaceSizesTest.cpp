#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ShellHarness.h"
#include "runtime/Capabilities.h"
#include "scenes/InfoScreen.h"
#include "utils/MsgPopup.h"
#include "utils/ProgressBar.h"

using shell_test::ShellHarness;

// The interface in points on every device the app offers (--list-devices),
// with the real artwork: the menu's name, its photo buttons and information
// button, Back, the loading bar and a bubble. Every piece stands whole on the
// stage, the menu's buttons with a margin at the edges; the retina tablets
// show the interface twice as large.
namespace {

// Less than this from an edge and a button's label is about to be cut.
constexpr double EDGE_MARGIN = 4;

class InterfaceSizesTest : public ::testing::TestWithParam<std::string> {};

void expectInside(const display::DisplayObject& object, double margin, const char* what) {
    const raster::Rect b = object.getBounds(nullptr);
    EXPECT_GE(b.left(), margin) << what;
    EXPECT_GE(b.top(), 0) << what;
    EXPECT_LE(b.right(), Constants::STAGE_WIDTH - margin) << what;
    EXPECT_LE(b.bottom(), Constants::STAGE_HEIGHT) << what;
}

bool overlap(const raster::Rect& a, const raster::Rect& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

// The photo buttons' width in points where it is known to matter: the
// 320-point phones keep the artwork's size with narrower gaps; the small
// Android stages and the high-density Android screens (2x artwork at asset
// scale 1) shrink the row to fit its height or its width.
const std::map<std::string, double> PHOTO_BUTTON_WIDTH = {
    {"phone", 80},
    {"android-480x800", 60},
    {"android-480x800-mdpi", 66.7},
    {"android-720x1184", 80},
    {"android-601x1024", 80},
    {"android-1080x1920", 158.7},
    {"ipad-retina", 160},
};

}  // namespace

TEST_P(InterfaceSizesTest, EveryPieceHasItsSizeInPointsAndStaysOnTheStage) {
    ShellHarness h;
    h.launch(GetParam());
    for (int i = 0; i < 100 && !h.app(); ++i) h.clock->advance(10);
    ASSERT_TRUE(h.app());
    const auto& p = runtime::Capabilities::profile();
    const bool halved = p.screenWidth > 320;
    EXPECT_EQ(Constants::STAGE_WIDTH, halved ? p.screenWidth / 2 : p.screenWidth);
    EXPECT_EQ(Constants::STAGE_HEIGHT, halved ? p.screenHeight / 2 : p.screenHeight);
    const double interface = Constants::INTERFACE_SCALE;

    // The loading bar: 175 by 20 points on every screen.
    std::shared_ptr<ProgressBar> bar;
    for (const auto& child : h.app()->children()) {
        if (auto b = std::dynamic_pointer_cast<ProgressBar>(child)) bar = b;
    }
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->width(), 175, 1e-9);
    EXPECT_NEAR(bar->height(), 20, 1e-9);

    h.untilMenu();
    h.clock->advance(4000);
    App& app = *h.app();
    const std::shared_ptr<display::Button> photoButtons[] = {
        app.cameraButton(), app.galleryButton(), app.facebookButton()};
    const raster::Rect info = app.infoButton()->getBounds(nullptr);
    for (const auto& button : photoButtons) {
        const raster::Rect b = button->getBounds(nullptr);
        EXPECT_NEAR(b.width / b.height, 80.0 / 96, 1e-9);
        EXPECT_LE(button->scaleX(), Constants::ANDR_SCALE + 1e-9);
        expectInside(*button, EDGE_MARGIN, "a photo button");
        EXPECT_LT(b.bottom(), info.top()) << "the photo buttons stand above the information button";
        for (const auto& other : photoButtons) {
            if (other != button) {
                EXPECT_FALSE(overlap(b, other->getBounds(nullptr)));
            }
        }
    }
    if (const auto known = PHOTO_BUTTON_WIDTH.find(GetParam()); known != PHOTO_BUTTON_WIDTH.end()) {
        EXPECT_NEAR(app.cameraButton()->width(), known->second, 0.5);
    }
    EXPECT_DOUBLE_EQ(app.infoButton()->width(), 32 * interface);
    expectInside(*app.infoButton(), EDGE_MARGIN, "the information button");

    // The app's name, at its own proportions, over the photo buttons.
    const auto& title = app.menuTitle();
    ASSERT_TRUE(title);
    ASSERT_EQ(title->parent(), &app);
    EXPECT_DOUBLE_EQ(title->scaleX(), title->scaleY());
    EXPECT_LE(title->scaleX(), 1);
    expectInside(*title, EDGE_MARGIN, "the menu's name");
    EXPECT_LT(title->getBounds(nullptr).bottom(), app.galleryButton()->y());
    // Not a thumbnail of itself: at least half the size it is drawn at.
    EXPECT_GE(title->scaleX(), 0.5);

    h.tapCentre(*app.infoButton());
    const auto infoScreen = std::dynamic_pointer_cast<InfoScreen>(app.currentScene());
    ASSERT_NE(infoScreen, nullptr);
    const auto& back = infoScreen->mBackButton;
    EXPECT_DOUBLE_EQ(back->width(), 60 * interface);
    EXPECT_DOUBLE_EQ(back->height(), 32 * interface);
    expectInside(*back, 0, "Back");
    expectInside(*infoScreen->_card, 0, "the information card");
    EXPECT_DOUBLE_EQ(infoScreen->_card->scaleX(), infoScreen->_card->scaleY());

    // A bubble is 250 by 150 points at interface scale 1, 499 by 299 at 2.
    const MsgPopup bubble("Saving to albums...");
    EXPECT_DOUBLE_EQ(bubble.width(), 249 * interface + 1);
    EXPECT_DOUBLE_EQ(bubble.height(), 149 * interface + 1);
}

// Every profile of --list-devices.
INSTANTIATE_TEST_SUITE_P(Devices, InterfaceSizesTest, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const auto& p : runtime::Capabilities::knownProfiles())
                                 names.push_back(p.name);
                             return names;
                         }()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });
