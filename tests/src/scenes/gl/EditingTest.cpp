#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/GpuContextRelease.h"
#include "ui/Slider.h"
#include "utils/Utils.h"

using editor_test::EditorTest;
using editor_test::EventLog;

namespace {

// The strengths the warped faces on show were drawn at.
std::vector<double> strengths(const QuorvelFaceScene& scene) {
    std::vector<double> out;
    for (const auto& r : scene.faceRenderers()) out.push_back(r->sliderSet());
    return out;
}

// Draws come from a fixed list, over and over.
class FixedDraws {
  public:
    explicit FixedDraws(std::vector<double> draws) {
        previous_ = Utils::setRandomSource(
            [draws, i = std::size_t(0)]() mutable { return draws[i++ % draws.size()]; });
    }
    ~FixedDraws() { Utils::setRandomSource(previous_); }

  private:
    Utils::RandomSource previous_;
};

enum class Press { PresetButton, EffectButton };
enum class Start { Editing, BothClosed, EffectOpen };

struct StripCase {
    const char* name;
    Start start;
    Press press;
    bool presetOpen, effectOpen;
};

class StripTableTest : public EditorTest, public ::testing::WithParamInterface<StripCase> {
  protected:
    void press(Press p) {
        tapCentre(p == Press::PresetButton ? *scene_->presetButton() : *scene_->effectButton());
    }
    // An open strip stands at (0, 0) whole; a closed one has shrunk into
    // the top-left corner of its button.
    void expectStrip(const display::DisplayObject& strip, bool open, const display::Button& b) {
        EXPECT_DOUBLE_EQ(strip.x(), open ? 0 : b.x());
        EXPECT_DOUBLE_EQ(strip.y(), open ? 0 : b.y());
        EXPECT_DOUBLE_EQ(strip.scale(), open ? 1 : 0);
        EXPECT_DOUBLE_EQ(strip.alpha(), open ? 1 : 0);
        EXPECT_EQ(strip.touchable(), open);
    }
};

}  // namespace

TEST_P(StripTableTest, ButtonsOpenAndCloseTheStrips) {
    const StripCase& c = GetParam();
    QuorvelFaceScene& scene = openEditing();
    if (c.start == Start::BothClosed) press(Press::PresetButton);
    if (c.start == Start::EffectOpen) press(Press::EffectButton);
    advance(1.1);
    press(c.press);
    EXPECT_EQ(scene.presetStripOpen(), c.presetOpen);
    EXPECT_EQ(scene.effectStripOpen(), c.effectOpen);
    advance(1.1);
    expectStrip(*scene.presetStrip(), c.presetOpen, *scene.presetButton());
    expectStrip(*scene.effectStrip(), c.effectOpen, *scene.effectButton());
    if (c.effectOpen) {
        EXPECT_EQ(scene.getChildIndex(scene.effectStrip().get()), scene.numChildren() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StripTableTest,
    ::testing::Values(
        StripCase{"start_preset_button", Start::Editing, Press::PresetButton, false, false},
        StripCase{"start_effect_button", Start::Editing, Press::EffectButton, false, true},
        StripCase{"closed_preset_button", Start::BothClosed, Press::PresetButton, true, false},
        StripCase{"closed_effect_button", Start::BothClosed, Press::EffectButton, false, true},
        StripCase{"effect_open_preset_button", Start::EffectOpen, Press::PresetButton, true, false},
        StripCase{"effect_open_effect_button", Start::EffectOpen, Press::EffectButton, false,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// A preset puts itself on every face at strength 1, the slider back at 0.
TEST_F(EditorTest, APresetChoiceWithTheSliderAtThreeWarpsAtStrengthOne) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(2);
    ASSERT_EQ(scene.slider()->parent(), &scene);
    scene.slider()->setValue(3);
    EXPECT_DOUBLE_EQ(scene.strength(), 1.3);
    EXPECT_EQ(strengths(scene), (std::vector<double>{1.3, 1.3, 1.3, 1.3}));
    choosePreset(5);
    EXPECT_DOUBLE_EQ(scene.slider()->value(), 0);
    EXPECT_DOUBLE_EQ(scene.strength(), 1);
    EXPECT_EQ(scene.warps(), (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(strengths(scene), (std::vector<double>{1, 1, 1, 1}));
    // Picture and four warped faces, each at its box scaled into the area.
    ASSERT_EQ(scene.view()->numChildren(), 5);
    const auto& face = *App::staticfaces[1];
    const auto& image = *scene.view()->getChildAt(2);
    EXPECT_DOUBLE_EQ(image.x(), face.x() * scene.scale());
    EXPECT_DOUBLE_EQ(image.y(), face.y() * scene.scale());
    EXPECT_DOUBLE_EQ(image.scale(), scene.scale());
}

namespace {
class SliderTest : public EditorTest, public ::testing::WithParamInterface<int> {};
}  // namespace

// Strength 1 + v / 10 for slider value v, the presets kept.
TEST_P(SliderTest, TheSliderSetsTheStrength) {
    const int v = GetParam();
    QuorvelFaceScene& scene = openEditing();
    choosePreset(7);
    if (v == 0) scene.slider()->setValue(2);  // so that 0 is a change
    scene.slider()->setValue(v);
    const double s = 1 + v / 10.0;
    EXPECT_DOUBLE_EQ(scene.strength(), s);
    EXPECT_EQ(scene.warps(), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(strengths(scene), (std::vector<double>{s, s, s, s}));
}

INSTANTIATE_TEST_SUITE_P(Values, SliderTest, ::testing::Values(-5, 0, 5), [](const auto& info) {
    return info.param < 0 ? "minus_" + std::to_string(-info.param)
                          : "plus_" + std::to_string(info.param);
});

// Surprise draws a preset from 1 to 12 for each face, at the strength the
// slider shows.
TEST_F(EditorTest, SurpriseDrawsEachFaceAPresetAtTheSliderStrength) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(1);
    scene.slider()->setValue(-2);
    {
        FixedDraws draws({0.0, 0.5, 0.99999, 0.25});
        tapCentre(*scene.surpriseButton());
    }
    EXPECT_EQ(scene.warps(), (std::vector<int>{1, 7, 12, 4}));
    EXPECT_DOUBLE_EQ(scene.strength(), 0.8);
    EXPECT_DOUBLE_EQ(scene.slider()->value(), -2);
    EXPECT_EQ(strengths(scene), (std::vector<double>{0.8, 0.8, 0.8, 0.8}));
    for (int i = 0; i < 200; ++i) {
        tapCentre(*scene.surpriseButton());
        for (const int id : scene.warps()) {
            ASSERT_GE(id, 1);
            ASSERT_LE(id, 12);
        }
    }
}

TEST(RandTest, CoversTheRangeWithEqualShares) {
    int counts[13] = {};
    {
        std::vector<double> draws;
        for (int i = 0; i < 1200; ++i) draws.push_back((i + 0.5) / 1200);
        auto previous = Utils::setRandomSource(
            [draws, i = std::size_t(0)]() mutable { return draws[i++ % draws.size()]; });
        for (int i = 0; i < 1200; ++i) ++counts[QuorvelFaceScene::rand(1, 12)];
        Utils::setRandomSource(previous);
    }
    EXPECT_EQ(counts[0], 0);
    for (int id = 1; id <= 12; ++id) EXPECT_EQ(counts[id], 100) << id;
}

namespace {

enum class Trigger { Preset, Surprise, EffectButton };
std::string triggerName(Trigger t) {
    return t == Trigger::Preset ? "preset" : t == Trigger::Surprise ? "surprise" : "effect_button";
}
class ShareButtonTest : public EditorTest, public ::testing::WithParamInterface<Trigger> {};

}  // namespace

// The first preset, surprise or effect-button press shows the share button
// at the top right, grown to scale 1 (not the Android scale).
TEST_P(ShareButtonTest, TheFirstPressShowsTheShareButton) {
    Constants::ANDR_SCALE = 1.5;
    QuorvelFaceScene& scene = openEditing();
    EXPECT_FALSE(scene.shareShown());
    EXPECT_EQ(scene.shareButton()->parent(), nullptr);
    switch (GetParam()) {
        case Trigger::Preset:
            choosePreset(3);
            break;
        case Trigger::Surprise:
            tapCentre(*scene.surpriseButton());
            break;
        case Trigger::EffectButton:
            tapCentre(*scene.effectButton());
            break;
    }
    EXPECT_TRUE(scene.shareShown());
    EXPECT_EQ(scene.shareButton()->parent(), &scene);
    EXPECT_DOUBLE_EQ(scene.shareButton()->x(), 320 - 55 - 10);
    EXPECT_DOUBLE_EQ(scene.shareButton()->y(), 5);
    EXPECT_DOUBLE_EQ(scene.shareButton()->scale(), 0);
    advance(2.1);
    EXPECT_DOUBLE_EQ(scene.shareButton()->scale(), 1);
    // Once shown it stays, and a second trigger does not grow it again.
    choosePreset(4);
    EXPECT_DOUBLE_EQ(scene.shareButton()->scale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, ShareButtonTest,
                         ::testing::Values(Trigger::Preset, Trigger::Surprise,
                                           Trigger::EffectButton),
                         [](const auto& info) { return triggerName(info.param); });

// Share writes the chosen effect, presets and strength into a new record
// and sends "QuorvelScreenshot" on the scene.
TEST_F(EditorTest, ShareWritesTheRecord) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(3);
    scene.slider()->setValue(2);
    tapCentre(*scene.effectButton());
    chooseEffect(1);
    advance(2.1);
    EventLog shot(scene, QuorvelFaceScene::SCREENSHOT);
    EventLog closing(*root_, Scene::CLOSING);
    tapCentre(*scene.shareButton());
    EXPECT_EQ(shot.count, 1);
    EXPECT_FALSE(shot.bubbles);
    EXPECT_FALSE(shot.hadData);
    EXPECT_EQ(closing.count, 0);
    ASSERT_TRUE(App::_editData);
    EXPECT_EQ(App::_editData->eventName, "QuorvelScreenshot");
    EXPECT_EQ(App::_editData->filterID, 1);
    EXPECT_EQ(App::_editData->warps, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_DOUBLE_EQ(App::_editData->sliderS, 1.2);
    EXPECT_EQ(scene.numChildren(), 0);
}

// Over the preset strip only a tap chooses: a finger that travels, along
// the strip or across it, chooses nothing even where it is lifted on the
// icon it began on, whether the strip scrolls or not (its 13 icons of 20
// points fit this stage); a wobble of a few points is still a tap.
TEST_F(EditorTest, ASwipeOverThePresetStripChoosesNothing) {
    struct Case {
        const char* name;
        std::vector<raster::Point> path;  // from the icon's top-left corner
        int chosen;                       // list index, -1 for none
    };
    for (const Case& c : {Case{"within_the_icon", {{2, 10}, {10, 10}, {18, 10}}, -1},
                          Case{"along_and_back", {{2, 10}, {30, 10}, {60, 10}, {10, 10}}, -1},
                          Case{"across_and_back", {{10, 18}, {10, -20}, {10, 15}}, -1},
                          Case{"wobble", {{10, 10}, {12, 11}, {13, 12}}, 2}}) {
        SCOPED_TRACE(c.name);
        QuorvelFaceScene& scene = openEditing();
        const auto& list = scene.presetStrip()->list();
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->isScrollable());
        const ui::ListItemRenderer* icon = list->itemRendererAt(2);
        ASSERT_TRUE(icon);
        ASSERT_DOUBLE_EQ(icon->itemWidth(), 20);
        auto& touches = display_->touchProcessor();
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            const raster::Point p = icon->localToGlobal(c.path[i]);
            if (i == 0) {
                touches.began(0, p.x, p.y);
            } else {
                touches.moved(0, p.x, p.y);
            }
            if (i + 1 == c.path.size()) touches.ended(0, p.x, p.y);
        }
        EXPECT_EQ(list->selectedIndex(), c.chosen);
        EXPECT_EQ(scene.warps(), std::vector<int>(4, c.chosen + 1));
        closeScene();
    }
}

// Back in editing goes to the menu like another photo and writes nothing.
TEST_F(EditorTest, BackWhileEditingWritesNoRecord) {
    QuorvelFaceScene& scene = openEditing();
    choosePreset(3);
    EventLog closing(*root_, Scene::CLOSING);
    EventLog shot(scene, QuorvelFaceScene::SCREENSHOT);
    tapCentre(*scene.mBackButton);
    EXPECT_EQ(closing.count, 1);
    EXPECT_TRUE(closing.bubbles);
    EXPECT_EQ(shot.count, 0);
    EXPECT_FALSE(App::_editData);
}

// Back from sharing the editor stands as the user left it: the record's
// presets at its strength with the slider there, its effect over them and
// marked in the effect strip, and the share button shown; sharing again
// without a touch writes the same record.
TEST_F(EditorTest, TheReturnRoadReappliesTheRecord) {
    auto record =
        std::make_shared<EditRecord>(EditRecord{"QuorvelScreenshot", 3, {2, 5, 0, 7}, 1.3});
    QuorvelFaceScene& scene = open(true, record);
    EXPECT_TRUE(scene.editing());
    EXPECT_FALSE(scene.panel());
    EXPECT_EQ(scene.warps(), (std::vector<int>{2, 5, 0, 7}));
    EXPECT_DOUBLE_EQ(scene.strength(), 1.3);
    EXPECT_DOUBLE_EQ(scene.slider()->value(), 3);
    EXPECT_EQ(scene.slider()->parent(), &scene);
    EXPECT_EQ(scene.filter(), 3);
    EXPECT_TRUE(scene.effectShown());
    EXPECT_FALSE(scene.effectStripOpen());
    EXPECT_TRUE(scene.presetStripOpen());
    EXPECT_TRUE(scene.shareShown());
    advance(3.0);  // the menu has popped in
    ASSERT_TRUE(scene.effectStrip()->list());
    EXPECT_EQ(scene.effectStrip()->list()->selectedIndex(), 3);
    // A surprise's mixed presets mark no preset.
    EXPECT_EQ(scene.presetStrip()->list()->selectedIndex(), -1);

    // The effect was run over the caricature at the record's strength.
    ASSERT_TRUE(scene.capture());
    const auto expected = expectedEffect(*scene.capture(), 3);
    const auto now = shown();
    ASSERT_TRUE(now);
    EXPECT_LT(editor_test::meanDifference(*now, *expected), 0.5);

    // Sharing again without a touch records the same choices.
    tapCentre(*scene.shareButton());
    ASSERT_TRUE(App::_editData);
    EXPECT_NE(App::_editData, record);
    EXPECT_EQ(App::_editData->filterID, 3);
    EXPECT_EQ(App::_editData->warps, (std::vector<int>{2, 5, 0, 7}));
    EXPECT_DOUBLE_EQ(App::_editData->sliderS, 1.3);
}

// The slider comes back with any warped face, whichever face is left bare.
TEST_F(EditorTest, TheReturnRoadShowsTheSliderWhenTheLastFaceIsBare) {
    auto record =
        std::make_shared<EditRecord>(EditRecord{"QuorvelScreenshot", -1, {2, 5, 7, 0}, 1.3});
    QuorvelFaceScene& scene = open(true, record);
    EXPECT_EQ(scene.warps(), (std::vector<int>{2, 5, 7, 0}));
    EXPECT_DOUBLE_EQ(scene.slider()->value(), 3);
    EXPECT_EQ(scene.slider()->parent(), &scene);
}

// The round trip through the share scene: the editor shows on return what
// it showed when Share was pressed, with the preset it had marked.
TEST_F(EditorTest, AReturnShowsWhatShareWasPressedOn) {
    struct Case {
        const char* name;
        int slider;
        int effect;
    };
    for (const Case& c : {Case{"stronger", 4, -1}, Case{"weaker_under_an_effect", -3, 2}}) {
        SCOPED_TRACE(c.name);
        QuorvelFaceScene& scene = openEditing();
        choosePreset(6);
        scene.slider()->setValue(c.slider);
        if (c.effect >= 0) {
            tapCentre(*scene.effectButton());
            chooseEffect(c.effect);
        }
        advance(2.1);
        const auto before = shown();
        ASSERT_TRUE(before);
        tapCentre(*scene.shareButton());
        ASSERT_TRUE(App::_editData);
        const auto record = App::_editData;
        EXPECT_DOUBLE_EQ(record->sliderS, 1 + c.slider / 10.0);
        closeScene();

        QuorvelFaceScene& back = open(true, record);
        advance(3.0);
        EXPECT_DOUBLE_EQ(back.slider()->value(), c.slider);
        if (c.effect < 0) {
            const double s = 1 + c.slider / 10.0;
            EXPECT_EQ(strengths(back), (std::vector<double>{s, s, s, s}));
        }
        EXPECT_TRUE(back.shareShown());
        EXPECT_EQ(back.presetStrip()->list()->selectedIndex(), 5);
        const auto after = shown();
        ASSERT_TRUE(after);
        EXPECT_LT(editor_test::meanDifference(*before, *after), 0.5);
        tapCentre(*back.shareButton());
        ASSERT_TRUE(App::_editData);
        EXPECT_EQ(App::_editData->warps, record->warps);
        EXPECT_EQ(App::_editData->filterID, record->filterID);
        EXPECT_DOUBLE_EQ(App::_editData->sliderS, record->sliderS);
        closeScene();
    }
}

TEST_F(EditorTest, AReturnWithoutEffectOrWarpsShowsTheBarePicture) {
    auto record =
        std::make_shared<EditRecord>(EditRecord{"QuorvelScreenshot", -1, {0, 0, 0, 0}, 1});
    QuorvelFaceScene& scene = open(true, record);
    EXPECT_EQ(scene.filter(), -1);
    EXPECT_FALSE(scene.effectShown());
    ASSERT_EQ(scene.view()->numChildren(), 1);
    EXPECT_EQ(scene.view()->getChildAt(0), scene.mainpic());
    EXPECT_EQ(scene.slider()->parent(), nullptr);
    EXPECT_EQ(scene.warps(), (std::vector<int>{0, 0, 0, 0}));
}

// A record that does not fit the faces, or names ids that do not exist,
// leaves the faces it cannot warp as they are instead of failing.
TEST_F(EditorTest, AReturnWithABadRecordFallsBackToUnwarpedFaces) {
    auto record = std::make_shared<EditRecord>(EditRecord{"QuorvelScreenshot", 9, {3, 99}, 1});
    QuorvelFaceScene& scene = open(true, record);
    EXPECT_EQ(scene.warps(), (std::vector<int>{3, 0, 0, 0}));
    EXPECT_EQ(scene.filter(), -1);
    EXPECT_FALSE(scene.effectShown());
    closeScene();
    QuorvelFaceScene& again = open(true, nullptr);
    EXPECT_EQ(again.warps(), (std::vector<int>{0, 0, 0, 0}));
}
