#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "runtime/NativeApplication.h"
#include "support/GpuContextRelease.h"
#include "ui/Slider.h"

using editor_test::EditorTest;
using editor_test::EventLog;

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

// One frame per face above the picture: a 2-point outline of 0x87D1FF
// around the face box scaled into the picture area.
TEST_F(EditorTest, ThePreviewFramesEveryFace) {
    App::_statImage = std::make_shared<raster::BitmapData>(960, 720, false, 0xFF336699);
    App::staticfaces = {editor_test::faceOf(*App::_statImage, 300, 150, 240, 240),
                        editor_test::faceOf(*App::_statImage, 630, 390, 150, 120)};
    QuorvelFaceScene& scene = open();
    EXPECT_EQ(scene.warps(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(scene.faceRenderers().empty());
    // The picture and two frames, each 2 points larger than its scaled box.
    ASSERT_EQ(scene.view()->numChildren(), 3);
    const raster::Rect first = scene.view()->getChildAt(1)->getBounds(scene.view().get());
    EXPECT_NEAR(first.x, 99, 1e-9);
    EXPECT_NEAR(first.y, 49, 1e-9);
    EXPECT_NEAR(first.width, 82, 1e-9);
    EXPECT_NEAR(first.height, 82, 1e-9);
    const raster::Rect second = scene.view()->getChildAt(2)->getBounds(scene.view().get());
    EXPECT_NEAR(second.x, 209, 1e-9);
    EXPECT_NEAR(second.y, 129, 1e-9);
    EXPECT_NEAR(second.width, 52, 1e-9);
    EXPECT_NEAR(second.height, 42, 1e-9);

    // On the 2x screen: the first box is (100, 170) to (180, 250) in stage points.
    const raster::BitmapData screen = frame();
    const auto at = [&](double sx, double sy) {
        return screen.getPixel32(static_cast<int>(sx * 2), static_cast<int>(sy * 2));
    };
    const struct {
        const char* where;
        double x, y;
        std::uint32_t colour;
    } probes[] = {{"top edge", 140, 169.75, 0xFF87D1FF}, {"bottom edge", 140, 250.25, 0xFF87D1FF},
                  {"left edge", 99.75, 210, 0xFF87D1FF}, {"right edge", 180.25, 210, 0xFF87D1FF},
                  {"inside", 140, 210, 0xFF336699},      {"outside above", 140, 166, 0xFF336699},
                  {"outside left", 96, 210, 0xFF336699}, {"second top", 235, 249.75, 0xFF87D1FF}};
    for (const auto& p : probes) {
        EXPECT_LE(testing_support::channelDistance(at(p.x, p.y), p.colour), 4)
            << p.where << std::hex << " got " << at(p.x, p.y);
    }
}

namespace {

struct PanelCase {
    const char* name;
    double S;
    double panelX, panelY;
    double tryX, tryY, goX, goY, anotherX, anotherY;
};

class PanelTest : public EditorTest, public ::testing::WithParamInterface<PanelCase> {};

}  // namespace

// The panel stands on the bottom of the stage, centred; its buttons sit
// by their skins' sizes at the Android scale.
TEST_P(PanelTest, ButtonsSitWhereTheirSkinsPutThem) {
    const PanelCase& c = GetParam();
    Constants::ANDR_SCALE = c.S;
    QuorvelFaceScene& scene = open();
    ASSERT_TRUE(scene.panel());
    EXPECT_EQ(scene.panel()->parent(), &scene);
    EXPECT_GT(scene.getChildIndex(scene.panel().get()), scene.getChildIndex(scene.view().get()));
    EXPECT_DOUBLE_EQ(scene.panel()->x(), c.panelX);
    EXPECT_DOUBLE_EQ(scene.panel()->y(), c.panelY);
    EXPECT_DOUBLE_EQ(scene.tryHarderButton()->x(), c.tryX);
    EXPECT_DOUBLE_EQ(scene.tryHarderButton()->y(), c.tryY);
    EXPECT_DOUBLE_EQ(scene.goOnButton()->x(), c.goX);
    EXPECT_DOUBLE_EQ(scene.goOnButton()->y(), c.goY);
    EXPECT_DOUBLE_EQ(scene.anotherPhotoButton()->x(), c.anotherX);
    EXPECT_DOUBLE_EQ(scene.anotherPhotoButton()->y(), c.anotherY);
    // Bottom to top: background, try harder, go on, another photo.
    EXPECT_EQ(scene.panel()->getChildIndex(scene.tryHarderButton().get()), 1);
    EXPECT_EQ(scene.panel()->getChildIndex(scene.goOnButton().get()), 2);
    EXPECT_EQ(scene.panel()->getChildIndex(scene.anotherPhotoButton().get()), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PanelTest,
    ::testing::Values(PanelCase{"scale_1", 1, 10, 380, 35, 48, 105, 45, 185, 44},
                      PanelCase{"scale_1_5", 1.5, -65, 330, 52.5, 72, 157.5, 67.5, 277.5, 66}),
    [](const auto& info) { return std::string(info.param.name); });

// Half a second after the scene is on the stage the three buttons grow to
// the Android scale in 2 s each, starting 0.3 s apart.
TEST_F(EditorTest, PanelButtonsPopInOneAfterAnother) {
    Constants::ANDR_SCALE = 1.5;
    QuorvelFaceScene& scene = open();
    const auto scales = [&] {
        return std::vector<double>{scene.tryHarderButton()->scale(), scene.goOnButton()->scale(),
                                   scene.anotherPhotoButton()->scale()};
    };
    EXPECT_EQ(scales(), (std::vector<double>{0, 0, 0}));
    advance(0.45);
    EXPECT_EQ(scales(), (std::vector<double>{0, 0, 0}));
    advance(0.25);  // 0.7 s
    EXPECT_GT(scales()[0], 0);
    EXPECT_EQ(scales()[1], 0);
    advance(0.3);  // 1.0 s
    EXPECT_GT(scales()[1], 0);
    EXPECT_EQ(scales()[2], 0);
    advance(0.2);  // 1.2 s
    EXPECT_GT(scales()[2], 0);
    advance(1.4);  // 2.6 s: the first has ended
    EXPECT_DOUBLE_EQ(scales()[0], 1.5);
    advance(0.6);  // 3.2 s: all have
    EXPECT_EQ(scales(), (std::vector<double>{1.5, 1.5, 1.5}));
}

namespace {

enum class Answer { TryHarder, AnotherPhoto, Back };

struct AnswerCase {
    const char* name;
    Answer answer;
    int tryharder;
    int closingOnRoot;
};

class AnswerTest : public EditorTest, public ::testing::WithParamInterface<AnswerCase> {};

}  // namespace

// Try harder sends "Tryharder" on the scene alone; another photo and Back
// send the bubbling "closing" without data; none of them writes a record.
TEST_P(AnswerTest, EachAnswerLeavesItsOwnWay) {
    const AnswerCase& c = GetParam();
    QuorvelFaceScene& scene = open();
    advance(3.5);
    EventLog tryharder(scene, QuorvelFaceScene::TRYHARDER);
    EventLog shot(scene, QuorvelFaceScene::SCREENSHOT);
    EventLog closing(*root_, Scene::CLOSING);
    switch (c.answer) {
        case Answer::TryHarder:
            tapCentre(*scene.tryHarderButton());
            break;
        case Answer::AnotherPhoto:
            tapCentre(*scene.anotherPhotoButton());
            break;
        case Answer::Back:
            tapCentre(*scene.mBackButton);
            break;
    }
    EXPECT_EQ(tryharder.count, c.tryharder);
    EXPECT_FALSE(tryharder.bubbles);
    EXPECT_FALSE(tryharder.hadData);
    EXPECT_EQ(closing.count, c.closingOnRoot);
    if (c.closingOnRoot) {
        EXPECT_TRUE(closing.bubbles);
        EXPECT_FALSE(closing.hadData);
    }
    EXPECT_EQ(shot.count, 0);
    EXPECT_FALSE(App::_editData);
    // The scene has let go of what it showed.
    EXPECT_EQ(scene.numChildren(), 0);
    EXPECT_FALSE(scene.panel());
    EXPECT_TRUE(scene.texture()->disposed());
    EXPECT_TRUE(App::_statImage && !App::_statImage->disposed());
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
                         ::testing::Values(AnswerCase{"try_harder", Answer::TryHarder, 1, 0},
                                           AnswerCase{"another_photo", Answer::AnotherPhoto, 0, 1},
                                           AnswerCase{"back", Answer::Back, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Go on: the editing menu with the preset strip open, the effect strip
// closed, no slider, the bare picture without frames, no face warped.
TEST_F(EditorTest, GoOnOpensEditingWithThePresetStrip) {
    QuorvelFaceScene& scene = openEditing();
    EXPECT_FALSE(scene.panel());
    EXPECT_TRUE(scene.editing());
    EXPECT_TRUE(scene.mBackButton->enabled());
    EXPECT_EQ(scene.warps(), (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(scene.view()->numChildren(), 1);
    EXPECT_EQ(scene.view()->getChildAt(0), scene.mainpic());
    EXPECT_EQ(scene.slider()->parent(), nullptr);
    EXPECT_EQ(scene.shareButton()->parent(), nullptr);
    EXPECT_TRUE(scene.presetStripOpen());
    EXPECT_FALSE(scene.effectStripOpen());
    const auto& wV = *scene.presetStrip();
    EXPECT_EQ(wV.parent(), &scene);
    EXPECT_DOUBLE_EQ(wV.x(), 0);
    EXPECT_DOUBLE_EQ(wV.y(), 0);
    EXPECT_DOUBLE_EQ(wV.scale(), 1);
    EXPECT_DOUBLE_EQ(wV.alpha(), 1);
    const auto& fV = *scene.effectStrip();
    EXPECT_DOUBLE_EQ(fV.scale(), 0);
    EXPECT_DOUBLE_EQ(fV.alpha(), 0);
    EXPECT_DOUBLE_EQ(fV.x(), scene.effectButton()->x());
    EXPECT_DOUBLE_EQ(fV.y(), scene.effectButton()->y());
    // Bottom to top after the back button and the picture: effect button,
    // preset-strip button, surprise, effect strip, preset strip.
    const int base = scene.getChildIndex(scene.effectButton().get());
    EXPECT_EQ(scene.getChildIndex(scene.presetButton().get()), base + 1);
    EXPECT_EQ(scene.getChildIndex(scene.surpriseButton().get()), base + 2);
    EXPECT_EQ(scene.getChildIndex(&fV), base + 3);
    EXPECT_EQ(scene.getChildIndex(&wV), base + 4);
    // The menu buttons by their skins (S = 1 on a 320 by 480 stage).
    EXPECT_DOUBLE_EQ(scene.presetButton()->x(), 160 - 50 * 1.3 - 5);
    EXPECT_DOUBLE_EQ(scene.presetButton()->y(), 480 - 50 - 5);
    EXPECT_DOUBLE_EQ(scene.surpriseButton()->x(), 160 - 60 * 0.4);
    EXPECT_DOUBLE_EQ(scene.surpriseButton()->y(), 480 - 44 - 5);
    EXPECT_DOUBLE_EQ(scene.effectButton()->x(), 160 + 40 * 0.6 + 5);
    EXPECT_DOUBLE_EQ(scene.effectButton()->y(), 480 - 48 - 5);
    EXPECT_DOUBLE_EQ(scene.presetButton()->scale(), 1);
}

// The scene stops the display's frames while the app is in the background.
TEST_F(EditorTest, DeactivateStopsTheDisplayAndActivateStartsIt) {
    open();
    display_->start();
    auto& app = runtime::NativeApplication::instance();
    app.dispatchEvent(runtime::NativeApplication::DEACTIVATE);
    EXPECT_FALSE(display_->isStarted());
    app.dispatchEvent(runtime::NativeApplication::ACTIVATE);
    EXPECT_TRUE(display_->isStarted());
    display_->stop();
}

// A scene that cannot be built (a texture missing, no working photo) fails
// with the cause and leaves nothing listening behind.
TEST_F(EditorTest, AFailedConstructionLeavesNoListenerBehind) {
    ASSERT_FALSE(runtime::NativeApplication::instance().hasEventListener(
        runtime::NativeApplication::DEACTIVATE));
    App::setAssets(editor_test::standInAssets("bgchoosedetect"));
    EXPECT_THROW(QuorvelFaceScene(), std::runtime_error);
    App::_statImage.reset();
    EXPECT_THROW(QuorvelFaceScene(true), std::logic_error);
    auto& app = runtime::NativeApplication::instance();
    EXPECT_FALSE(app.hasEventListener(runtime::NativeApplication::DEACTIVATE));
    EXPECT_FALSE(app.hasEventListener(runtime::NativeApplication::ACTIVATE));
}
