#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/GpuContextRelease.h"
#include "ui/IconItemRenderer.h"
#include "ui/Slider.h"

using editor_test::EditorTest;
using editor_test::meanDifference;

namespace {

// GPU results agree with a run of the same chain within rounding.
constexpr double SAME_RUN = 0.5;

class EffectsTest : public EditorTest {
  protected:
    // Editing with preset `preset` on every face and the effect strip open.
    QuorvelFaceScene& withEffectStrip(int preset = 4) {
        QuorvelFaceScene& scene = openEditing();
        choosePreset(preset);
        caricature_ = shown();
        tapCentre(*scene.effectButton());
        return scene;
    }
    // The picture area shows effect `id` run over `input`.
    void expectShows(const raster::BitmapData& input, int id) {
        const auto expected = expectedEffect(input, id);
        const auto now = shown();
        ASSERT_TRUE(now);
        EXPECT_LT(meanDifference(*now, *expected), SAME_RUN) << "effect " << id;
    }
    raster::BitmapDataPtr caricature_;
};

}  // namespace

// The effect button captures the caricature; the effect runs over it and
// the area shows one flat picture of the picture's size.
TEST_F(EffectsTest, AnEffectRunsOverTheCaptureOfTheCaricature) {
    QuorvelFaceScene& scene = withEffectStrip();
    ASSERT_TRUE(scene.capture());
    EXPECT_LT(meanDifference(*scene.capture(), *caricature_), SAME_RUN);
    chooseEffect(0);
    EXPECT_EQ(scene.filter(), 0);
    ASSERT_TRUE(scene.effectShown());
    ASSERT_EQ(scene.view()->numChildren(), 1);
    EXPECT_DOUBLE_EQ(scene.view()->width(), 320);
    EXPECT_DOUBLE_EQ(scene.view()->height(), 240);
    expectShows(*scene.capture(), 0);
    // The display's own back buffer is back: the screen's pixel size.
    EXPECT_EQ(context_->backBufferWidth(), 640);
    EXPECT_EQ(context_->backBufferHeight(), 960);
}

TEST_F(EffectsTest, EffectTwoThenEffectFourShowsEffectFourAlone) {
    QuorvelFaceScene& scene = withEffectStrip();
    chooseEffect(2);
    chooseEffect(4);
    EXPECT_EQ(scene.filter(), 4);
    expectShows(*caricature_, 4);
}

// Closing the strip keeps the effect shown and chosen; share records it.
TEST_F(EffectsTest, ClosingTheEffectStripKeepsTheEffect) {
    QuorvelFaceScene& scene = withEffectStrip();
    chooseEffect(3);
    const auto before = shown();
    tapCentre(*scene.effectButton());
    EXPECT_FALSE(scene.effectStripOpen());
    EXPECT_EQ(scene.filter(), 3);
    EXPECT_TRUE(scene.effectShown());
    EXPECT_LT(meanDifference(*shown(), *before), SAME_RUN);
}

// The effect button takes the slider off, keeping its value; a later
// preset brings it back.
TEST_F(EffectsTest, TheEffectButtonTakesTheSliderOffAndAPresetBringsItBack) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(4);
    scene.slider()->setValue(2);
    tapCentre(*scene.effectButton());
    EXPECT_EQ(scene.slider()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(scene.slider()->value(), 2);
    tapCentre(*scene.surpriseButton());
    EXPECT_EQ(scene.slider()->parent(), &scene);
    tapCentre(*scene.effectButton());
    tapCentre(*scene.effectButton());
    EXPECT_EQ(scene.slider()->parent(), nullptr);
    choosePreset(8);
    EXPECT_EQ(scene.slider()->parent(), &scene);
    EXPECT_EQ(scene.slider()->y(), scene.surpriseButton()->y() - 44 * 2);
}

// A preset chosen while an effect is on shows the effect over the new
// caricature, which is what the record will export.
TEST_F(EffectsTest, ARebuildKeepsTheEffectOverTheNewCaricature) {
    QuorvelFaceScene& scene = withEffectStrip(4);
    chooseEffect(2);
    const auto oldCapture = scene.capture();
    tapCentre(*scene.effectButton());  // the strip closes, the effect stays
    tapCentre(*scene.presetButton());
    // The preset-strip button drops the effect, and the area shows the
    // caricature again.
    EXPECT_EQ(scene.filter(), -1);
    EXPECT_FALSE(scene.effectShown());
    EXPECT_LT(meanDifference(*shown(), *caricature_), SAME_RUN);

    tapCentre(*scene.effectButton());
    chooseEffect(5);
    choosePreset(6);
    EXPECT_EQ(scene.filter(), 5);
    EXPECT_TRUE(scene.effectShown());
    EXPECT_EQ(scene.warps(), (std::vector<int>{6, 6, 6, 6}));
    ASSERT_TRUE(scene.capture());
    EXPECT_GT(meanDifference(*scene.capture(), *oldCapture), 0.5);
    expectShows(*scene.capture(), 5);

    // The capture is the new caricature: dropping the effect shows it.
    const auto capture = scene.capture();
    tapCentre(*scene.presetButton());
    EXPECT_LT(meanDifference(*shown(), *capture), SAME_RUN);
}

// The slider and surprise rebuild under the effect too.
TEST_F(EffectsTest, SliderAndSurpriseKeepTheEffect) {
    QuorvelFaceScene& scene = withEffectStrip(9);
    chooseEffect(1);
    scene.slider()->setValue(4);
    EXPECT_DOUBLE_EQ(scene.strength(), 1.4);
    EXPECT_TRUE(scene.effectShown());
    expectShows(*scene.capture(), 1);
    tapCentre(*scene.surpriseButton());
    EXPECT_EQ(scene.filter(), 1);
    expectShows(*scene.capture(), 1);
}

// An effect chosen after the strip was closed and opened again runs over
// the caricature, not over the earlier effect's result.
TEST_F(EffectsTest, AnEffectNeverRunsOverAnEarlierResult) {
    QuorvelFaceScene& scene = withEffectStrip();
    chooseEffect(2);
    tapCentre(*scene.effectButton());
    tapCentre(*scene.effectButton());
    EXPECT_LT(meanDifference(*scene.capture(), *caricature_), SAME_RUN);
    chooseEffect(5);
    expectShows(*caricature_, 5);
}

// Effect 6 shows the negative of its chain.
TEST_F(EffectsTest, EffectSixShowsTheNegativeOfItsChain) {
    withEffectStrip();
    chooseEffect(6);
    expectShows(*caricature_, 6);
    const auto chain = ImgManip::invert(*expectedEffect(*caricature_, 6));
    EXPECT_GT(meanDifference(*shown(), *chain), 20);
}

// A face reaching past the picture widens the area, not the capture.
TEST_F(EffectsTest, TheCaptureHasThePictureSizeWhenAFaceReachesPastIt) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(2);
    EXPECT_GT(scene.view()->width(), 320);
    EXPECT_GT(scene.view()->height(), 240);
    tapCentre(*scene.effectButton());
    ASSERT_TRUE(scene.capture());
    EXPECT_EQ(scene.capture()->width(), 320);
    EXPECT_EQ(scene.capture()->height(), 240);
    chooseEffect(3);
    EXPECT_TRUE(scene.effectShown());
    EXPECT_DOUBLE_EQ(scene.view()->width(), 320);
}

// Dropping the effect with the preset-strip button clears the effect
// strip's choice, so the same effect can be chosen again.
TEST_F(EffectsTest, TheDroppedEffectCanBeChosenAgain) {
    QuorvelFaceScene& scene = withEffectStrip();
    chooseEffect(4);
    tapCentre(*scene.presetButton());
    EXPECT_EQ(scene.effectStrip()->list()->selectedIndex(), -1);
    EXPECT_EQ(scene.filter(), -1);
    tapCentre(*scene.effectButton());
    chooseEffect(4);
    EXPECT_EQ(scene.filter(), 4);
    EXPECT_TRUE(scene.effectShown());
    expectShows(*caricature_, 4);
}

// A pipeline that cannot be set up leaves editing without effects: no
// effect is shown, none is chosen, and the record asks for none.
TEST_F(EffectsTest, WithoutAWorkingPipelineNoEffectIsChosen) {
    QuorvelFaceScene& scene = open();
    advance(3.5);
    const int maxTexture = FxPipeline::MAX_TEXTURE_SIZE;
    FxPipeline::MAX_TEXTURE_SIZE = 0;  // no source texture can be made
    tapCentre(*scene.goOnButton());
    FxPipeline::MAX_TEXTURE_SIZE = maxTexture;
    advance(3.0);
    ASSERT_TRUE(scene.editing());
    choosePreset(4);
    tapCentre(*scene.effectButton());
    chooseEffect(2);
    EXPECT_EQ(scene.filter(), -1);
    EXPECT_FALSE(scene.effectShown());
    EXPECT_EQ(context_->backBufferWidth(), 640);
    advance(2.1);
    tapCentre(*scene.shareButton());
    ASSERT_TRUE(App::_editData);
    EXPECT_EQ(App::_editData->filterID, -1);
    EXPECT_EQ(App::_editData->warps, (std::vector<int>{4, 4, 4, 4}));
}

// The chosen preset and effect wear the strip mark; a surprise takes it off
// the preset (which can then be chosen again), and the preset-strip button,
// which drops the effect, takes it off the effect.
TEST_F(EffectsTest, TheChosenPresetAndEffectWearTheMark) {
    const auto marked = [](const IconStrip& strip) {
        std::vector<int> on;
        for (int i = 0; i < int(strip.list()->dataProvider().size()); ++i) {
            const auto* r =
                static_cast<const ui::IconItemRenderer*>(strip.list()->itemRendererAt(i));
            if (r && r->selectedSkin() && r->selectedSkin()->visible()) on.push_back(i);
        }
        return on;
    };
    QuorvelFaceScene& scene = openEditing();
    EXPECT_EQ(marked(*scene.presetStrip()), std::vector<int>{});
    tapCentre(*scene.presetStrip()->list()->itemRendererAt(3));
    EXPECT_EQ(scene.warps(), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(marked(*scene.presetStrip()), std::vector<int>{3});

    tapCentre(*scene.surpriseButton());
    EXPECT_EQ(marked(*scene.presetStrip()), std::vector<int>{});
    tapCentre(*scene.presetStrip()->list()->itemRendererAt(3));
    EXPECT_EQ(scene.warps(), (std::vector<int>{4, 4, 4, 4}));

    tapCentre(*scene.effectButton());
    advance(1.0);
    tapCentre(*scene.effectStrip()->list()->itemRendererAt(2));
    EXPECT_EQ(scene.filter(), 2);
    EXPECT_EQ(marked(*scene.effectStrip()), std::vector<int>{2});
    tapCentre(*scene.presetButton());
    EXPECT_EQ(scene.filter(), -1);
    EXPECT_EQ(marked(*scene.effectStrip()), std::vector<int>{});
}
