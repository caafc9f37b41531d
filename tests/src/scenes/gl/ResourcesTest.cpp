#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/GpuContextRelease.h"
#include "ui/Slider.h"

using editor_test::EditorTest;
using editor_test::heapInUseKiB;
using editor_test::liveTextures;
using editor_test::residentKiB;

namespace {

// Growth of the memory the process has allocated that fifty rounds may show
// without a leak; a leak of one 320 by 240 result a round would be 15 MB,
// of the four faces' results 70 MB.
constexpr long HEAP_SLACK_KIB = 2 * 1024;
// The resident size also holds what the software GPU's threads keep for
// themselves, which grows on its own over the first rounds.
constexpr long RESIDENT_SLACK_KIB = 48 * 1024;

class ResourcesTest : public EditorTest {
  protected:
    // The textures the GL context holds once the display has drawn and
    // the GPU has finished: the software GPU frees a deleted texture that a
    // drawing used only when that drawing is done, which a frame that is
    // flushed and not shown in a window never waits for.
    int texturesNow() {
        display_->render();
        QOpenGLContext::currentContext()->functions()->glFinish();
        return liveTextures();
    }
};

}  // namespace

// Fifty preset changes leave the GPU's texture count and the memory where
// the first left them: every rebuild releases the faces it replaces.
TEST_F(ResourcesTest, PresetChangesReleaseTheFacesTheyReplace) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(1);
    const int textures = texturesNow();
    const long memory = residentKiB();
    const long heap = heapInUseKiB();
    ASSERT_GT(textures, 0);
    for (int i = 0; i < 50; ++i) choosePreset(2 + i % 12);
    EXPECT_EQ(texturesNow(), textures);
    EXPECT_LT(heapInUseKiB() - heap, HEAP_SLACK_KIB);
    EXPECT_LT(residentKiB() - memory, RESIDENT_SLACK_KIB);
    EXPECT_EQ(scene.faceRenderers().size(), 4u);
}

// Fifty effect choices do the same: each result's texture goes when the
// next replaces it, and the caricature's textures go once the first result
// covers them.
TEST_F(ResourcesTest, EffectChoicesReleaseTheResultsTheyReplace) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(5);
    tapCentre(*scene.effectButton());
    // Every chain once, so that each has its programs and textures.
    for (int id = 0; id < FxProcessors::EFFECT_COUNT; ++id) chooseEffect(id);
    chooseEffect(0);
    const int textures = texturesNow();
    const long memory = residentKiB();
    const long heap = heapInUseKiB();
    for (int i = 0; i < 50; ++i) chooseEffect(1 + i % 6);
    EXPECT_EQ(texturesNow(), textures);
    EXPECT_LT(heapInUseKiB() - heap, HEAP_SLACK_KIB);
    EXPECT_LT(residentKiB() - memory, RESIDENT_SLACK_KIB);
    EXPECT_TRUE(scene.faceRenderers().empty());
    EXPECT_TRUE(scene.mainpic()->texture()->disposed());
}

// Rebuilds under an effect release as much as they make.
TEST_F(ResourcesTest, RebuildsUnderAnEffectReleaseWhatTheyReplace) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(5);
    tapCentre(*scene.effectButton());
    chooseEffect(3);
    choosePreset(6);
    const int textures = texturesNow();
    for (int i = 0; i < 20; ++i) choosePreset(7 + i % 6);
    for (int i = 0; i < 20; ++i) scene.slider()->setValue(i % 2 ? 3 : -3);
    EXPECT_EQ(texturesNow(), textures);
}

namespace {

enum class Road {
    PreviewTryHarder,
    PreviewAnotherPhoto,
    PreviewBack,
    EditingBack,
    EditingShare,
    ReturnShare,
    ReturnBack,
    NeverClosed,
};

struct RoadCase {
    const char* name;
    Road road;
};

class ExitTest : public ResourcesTest, public ::testing::WithParamInterface<RoadCase> {};

}  // namespace

// Whatever way the scene leaves, it leaves nothing on the GPU, and the
// root object's disposing it afterwards, three times over, is harmless.
TEST_P(ExitTest, EveryExitReleasesEverythingAndDisposeIsSafeAfterIt) {
    const int before = texturesNow();
    const Road road = GetParam().road;
    QuorvelFaceScene* scene = nullptr;
    if (road == Road::ReturnShare || road == Road::ReturnBack) {
        scene = &open(true, std::make_shared<EditRecord>(
                                EditRecord{"QuorvelScreenshot", 2, {4, 4, 1, 9}, 1}));
        advance(3.0);
    } else if (road == Road::PreviewTryHarder || road == Road::PreviewAnotherPhoto ||
               road == Road::PreviewBack) {
        scene = &open();
        advance(3.5);
    } else {
        scene = &openEditing();
        choosePreset(3);
        tapCentre(*scene->effectButton());
        chooseEffect(4);
    }
    switch (road) {
        case Road::PreviewTryHarder:
            tapCentre(*scene->tryHarderButton());
            break;
        case Road::PreviewAnotherPhoto:
            tapCentre(*scene->anotherPhotoButton());
            break;
        case Road::PreviewBack:
        case Road::EditingBack:
        case Road::ReturnBack:
            tapCentre(*scene->mBackButton);
            break;
        case Road::EditingShare:
        case Road::ReturnShare:
            if (!scene->shareShown()) tapCentre(*scene->surpriseButton());
            advance(2.1);
            tapCentre(*scene->shareButton());
            ASSERT_TRUE(App::_editData);
            break;
        case Road::NeverClosed:
            break;
    }
    for (int i = 0; i < 3; ++i) scene->dispose();
    scene_->removeFromParent();
    scene_.reset();
    advance(3.0);  // tweens and delayed calls of the scene have nothing left to touch
    EXPECT_EQ(texturesNow(), before);
    // The working photo and the faces belong to the root object.
    ASSERT_TRUE(App::_statImage);
    EXPECT_FALSE(App::_statImage->disposed());
    EXPECT_FALSE(App::staticfaces[0]->bitmapData()->disposed());
}

INSTANTIATE_TEST_SUITE_P(Roads, ExitTest,
                         ::testing::Values(RoadCase{"preview_try_harder", Road::PreviewTryHarder},
                                           RoadCase{"preview_another_photo",
                                                    Road::PreviewAnotherPhoto},
                                           RoadCase{"preview_back", Road::PreviewBack},
                                           RoadCase{"editing_back", Road::EditingBack},
                                           RoadCase{"editing_share", Road::EditingShare},
                                           RoadCase{"return_share", Road::ReturnShare},
                                           RoadCase{"return_back", Road::ReturnBack},
                                           RoadCase{"disposed_while_open", Road::NeverClosed}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene dropped without any exit or dispose releases what it made too.
TEST_F(ResourcesTest, ASceneDroppedWhileOpenReleasesItsTextures) {
    const int before = texturesNow();
    QuorvelFaceScene& scene = openEditing();
    choosePreset(3);
    tapCentre(*scene.effectButton());
    chooseEffect(1);
    scene_->removeFromParent();
    scene_.reset();
    EXPECT_EQ(texturesNow(), before);
}
