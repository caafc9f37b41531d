#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "support/GpuContextRelease.h"
#include "ui/Slider.h"

using editor_test::EditorTest;
using editor_test::meanDifference;

namespace {

struct MatchCase {
    const char* name;
    int effect;  // -1: none
    // Mean difference per colour channel, in levels of 255, that the
    // preview may keep from its record's export scaled down. The preview
    // runs the chain over the 320 by 240 capture and the export over the
    // 960 by 720 composite: chains that look at neighbouring texels (the
    // unsharp mask, the blurs of HDR and toon, the emboss, the Sobel edges)
    // reach three times as far in the preview, and the vignette is laid over
    // the pipeline's power-of-two texture (512 by 256 against 1024 by 1024),
    // so those chains differ by more than rounding. The bounds are the
    // differences of this photo on llvmpipe with about a third to spare.
    double bound;
};

class ExportMatchTest : public EditorTest, public ::testing::WithParamInterface<MatchCase> {
  protected:
    // The export of `record` with effect `filterID`, scaled down to the preview.
    raster::BitmapDataPtr scaledExport(EditRecord record, int filterID) {
        record.filterID = filterID;
        const auto full = ExportImage::getfullImage(record, false);
        if (!full) return nullptr;
        EXPECT_EQ(full->width(), 960);
        EXPECT_EQ(full->height(), 720);
        const double s = 1.0 / 3;
        auto scaled = std::make_shared<raster::BitmapData>(320, 240, true, 0xFF000000);
        scaled->draw(*full, raster::Matrix::scaling(s, s), true);
        return scaled;
    }
};

}  // namespace

// What the editor shows is what the export renders: after a surprise under
// the chosen effect, the picture area against the export of the record it
// writes, scaled down to the preview's size, is near, and nearer than the
// export of any other effect.
TEST_P(ExportMatchTest, ThePreviewShowsTheExportScaledDown) {
    const MatchCase& c = GetParam();
    QuorvelFaceScene& scene = openEditing();
    choosePreset(3);
    scene.slider()->setValue(2);
    if (c.effect >= 0) {
        tapCentre(*scene.effectButton());
        chooseEffect(c.effect);
    }
    // A rebuild under the effect, at the slider's strength.
    tapCentre(*scene.surpriseButton());
    const auto preview = shown();
    ASSERT_TRUE(preview);
    advance(2.1);
    tapCentre(*scene.shareButton());
    ASSERT_TRUE(App::_editData);
    ASSERT_EQ(App::_editData->filterID, c.effect);
    const EditRecord record = *App::_editData;

    const auto own = scaledExport(record, c.effect);
    ASSERT_TRUE(own);
    const double difference = meanDifference(*preview, *own);
    RecordProperty("mean_difference", std::to_string(difference));
    EXPECT_LT(difference, c.bound);
    for (int other = -1; other < FxProcessors::EFFECT_COUNT; ++other) {
        if (other == c.effect) continue;
        const auto export_ = scaledExport(record, other);
        ASSERT_TRUE(export_);
        EXPECT_GT(meanDifference(*preview, *export_), difference) << "effect " << other;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ExportMatchTest,
    ::testing::Values(MatchCase{"none", -1, 0.5}, MatchCase{"effect_0", 0, 11},
                      MatchCase{"effect_1", 1, 14}, MatchCase{"effect_2", 2, 6},
                      MatchCase{"effect_3", 3, 20}, MatchCase{"effect_4", 4, 30},
                      MatchCase{"effect_5", 5, 32}, MatchCase{"effect_6", 6, 48}),
    [](const auto& info) { return std::string(info.param.name); });
