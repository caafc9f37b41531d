// Boundaries, stripes, distances and rows: where the effects depend on where
// a pixel is.

#include <cmath>
#include <string>

#include "EffectRender.h"
#include "gpu/image/effects/FxBloomEffect.h"
#include "gpu/image/effects/FxTiltShiftEffect.h"
#include "gpu/image/effects/FxToonEffect.h"
#include "gpu/image/filters/FxGaussianBlur.h"
#include "gpu/image/filters/FxSobelEdges.h"
#include "gpu/image/filters/FxUnsharpMask.h"
#include "gpu/image/filters/FxVignette.h"

using fxtest::colourAt;
using fxtest::expectColour;
using fxtest::grey;

namespace {

// --- Sobel edges across a boundary between two flat greys -----------------

struct SobelCase {
    std::string name;
    double a, b, threshold;
    double edge;  // value of the two lines that touch the boundary
};

std::ostream& operator<<(std::ostream& out, const SobelCase& c) {
    return out << c.name;
}

const SobelCase SOBEL_CASES[] = {
    {"StrongStepIsWhite", 0.2, 0.5, 0.1, 1},
    {"QuarterStepIsWhite", 0.25, 0.5, 0.1, 1},
    {"MidStepIsMapped", 0.4, 0.5, 0.1, (0.4 - 0.1) / 0.9},
    {"FaintStepIsBlack", 0.5, 0.52, 0.1, 0},
    {"ThresholdZeroGivesMagnitude", 0.45, 0.5, 0, 0.2},
    {"ChainThreshold", 0.3, 0.4, 0.2, 0.25},
};

class SobelBoundary : public testing::TestWithParam<SobelCase> {};

TEST_P(SobelBoundary, MarksExactlyTheTwoLinesAtTheBoundary) {
    const SobelCase& c = GetParam();
    const fxtest::Levels levels{grey(c.a), grey(c.b)};
    // 64 by 64 fills its texture: no border lines.
    const auto vertical =
        fxtest::render(std::make_shared<FxSobelEdges>(c.threshold),
                       fxtest::pattern(64, 64, [](int x, int) { return x >= 32; }), levels);
    const auto horizontal =
        fxtest::render(std::make_shared<FxSobelEdges>(c.threshold),
                       fxtest::pattern(64, 64, [](int, int y) { return y >= 32; }), levels);
    for (const int across : {31, 32}) {
        SCOPED_TRACE("line " + std::to_string(across));
        expectColour(colourAt(vertical, across, 20), grey(c.edge));
        expectColour(colourAt(horizontal, 20, across), grey(c.edge));
    }
    for (const int away : {0, 10, 30, 33, 50, 63}) {
        SCOPED_TRACE("away at " + std::to_string(away));
        expectColour(colourAt(vertical, away, 20), grey(0));
        expectColour(colourAt(horizontal, 20, away), grey(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, SobelBoundary, testing::ValuesIn(SOBEL_CASES),
                         [](const auto& info) { return info.param.name; });

TEST(SobelEdges, DrawsALineWhereTheImageMeetsTheBlackSurround) {
    // 60 wide in a 64 wide texture: black beyond the left and right columns;
    // the height fills the texture, so top and bottom repeat the edge.
    const auto out = fxtest::render(std::make_shared<FxSobelEdges>(),
                                    fxtest::pattern(60, 64, [](int, int) { return true; }));
    expectColour(colourAt(out, 0, 30), grey(1));
    expectColour(colourAt(out, 59, 30), grey(1));
    expectColour(colourAt(out, 30, 30), grey(0));
    expectColour(colourAt(out, 30, 0), grey(0));
    expectColour(colourAt(out, 30, 63), grey(0));
}

// --- Vignette --------------------------------------------------------------

TEST(Vignette, FactorsAtDistancesFromTheTextureCentre) {
    // 960 by 960 sits at texels 32..991 of a 1024 texture; points on the
    // diagonal through the centre.
    const auto out = fxtest::render(std::make_shared<FxVignette>(),
                                    fxtest::pattern(960, 960, [](int, int) { return true; }));
    const struct {
        double distance, factor;
    } cases[] = {{0.1, 1}, {0.3, 1}, {0.4, 0.8738}, {0.525, 0.5}, {0.6, 0.2593}};
    for (const auto& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        const int texel = int(std::lround(512 + c.distance / std::sqrt(2.0) * 1024 - 0.5));
        expectColour(colourAt(out, texel - 32, texel - 32), grey(c.factor));
        expectColour(colourAt(out, 1023 - texel - 32, texel - 32), grey(c.factor));
    }
}

TEST(Vignette, CornersOfTheExportSizes) {
    const struct {
        int width, height;
        double factor;
    } cases[] = {{960, 720, 0.3018}, {960, 960, 0.0979}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height));
        const auto out =
            fxtest::render(std::make_shared<FxVignette>(),
                           fxtest::pattern(c.width, c.height, [](int, int) { return true; }));
        // Pixel centres lie half a texel inside the corners the factor is
        // given for.
        const double tolerance = fxtest::TOLERANCE + 0.003;
        expectColour(colourAt(out, 0, 0), grey(c.factor), tolerance);
        expectColour(colourAt(out, c.width - 1, c.height - 1), grey(c.factor), tolerance);
        expectColour(colourAt(out, 0, c.height - 1), grey(c.factor), tolerance);
        expectColour(colourAt(out, c.width / 2, c.height / 2), grey(1));
    }
}

TEST(Vignette, StartBeyondEndDarkensTheMiddle) {
    const auto out = fxtest::render(std::make_shared<FxVignette>(0.75, 0.3),
                                    fxtest::pattern(512, 512, [](int, int) { return true; }));
    expectColour(colourAt(out, 256, 256), grey(0));
    // The corner lies at about 0.705, short of 0.75: nearly but not quite kept.
    EXPECT_GT(colourAt(out, 0, 0).r, 0.95);
}

// --- Unsharp mask on one-pixel stripes of 0.6 and 0.4 ------------------------

// A blur of size 1 mixes stripes of 0.6 and 0.4 to about 0.5 (0.504 and
// 0.496), so the brighter stripes rise to about 0.62 and the darker fall to
// about 0.38.
TEST(UnsharpMask, PushesStripesAwayFromTheirBlur) {
    const struct { double intensity, bright, dark; } cases[] = {{0.2, 0.62, 0.38}, {0, 0.6, 0.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("intensity " + std::to_string(c.intensity));
        const auto out =
            fxtest::render(std::make_shared<FxUnsharpMask>(1, c.intensity),
                           fxtest::pattern(64, 64, [](int x, int) { return x % 2 == 0; }),
                           fxtest::Levels{grey(0.4), grey(0.6)});
        expectColour(colourAt(out, 32, 32), grey(c.bright));
        expectColour(colourAt(out, 33, 32), grey(c.dark));
    }
}

// --- Toon outlines -----------------------------------------------------------

TEST(ToonEffect, FullEdgeIsBlackWhateverTheColour) {
    const auto out = fxtest::render(std::make_shared<FxToonEffect>(),
                                    fxtest::pattern(64, 64, [](int x, int) { return x >= 32; }));
    expectColour(colourAt(out, 31, 20), grey(0));
    expectColour(colourAt(out, 32, 20), grey(0));
    expectColour(colourAt(out, 10, 20), grey(0.056));
    expectColour(colourAt(out, 50, 20), grey(1));
}

// --- Bloom leaves dark images alone ------------------------------------------

TEST(BloomEffect, DefaultLeavesAnImageAtOrBelowAQuarterUnchanged) {
    const auto out =
        fxtest::render(std::make_shared<FxBloomEffect>(),
                       fxtest::pattern(64, 64, [](int x, int y) { return (x / 3 + y / 5) % 2; }),
                       fxtest::Levels{{0.1, 0.2, 0.05}, {0.25, 0.15, 0.25}});
    for (const int x : {0, 1, 2, 3, 4, 5, 30, 63}) {
        SCOPED_TRACE("column " + std::to_string(x));
        const bool bright = (x / 3 + 10 / 5) % 2;
        expectColour(colourAt(out, x, 10),
                     bright ? fxtest::Rgb{0.25, 0.15, 0.25} : fxtest::Rgb{0.1, 0.2, 0.05});
    }
}

// --- Tilt-shift blur weight by row ---------------------------------------------

TEST(TiltShiftEffect, BlurWeightByRow) {
    // One-pixel stripes, so the blur differs from the picture in every row;
    // 1024 rows fill the texture, so v is (row + 0.5) / 1024.
    const auto stripes = fxtest::pattern(16, 1024, [](int x, int) { return x % 2 == 0; });
    auto tilt = std::make_shared<FxTiltShiftEffect>();
    tilt->setBlurRadius(1);
    const auto out = fxtest::render(tilt, stripes);
    const auto blurred = fxtest::render(std::make_shared<FxGaussianBlur>(1, 4), stripes);
    const struct {
        double v, weight;
    } cases[] = {{0.1, 1}, {0.2, 1}, {0.25, 0.84375}, {0.3, 0.5}, {0.35, 0.15625}, {0.4, 0},
                 {0.5, 0}, {0.6, 0}, {0.65, 0.15625}, {0.7, 0.5}, {0.8, 1},        {0.95, 1}};
    const int x = 8;  // a white stripe away from the sides
    for (const auto& c : cases) {
        SCOPED_TRACE("v " + std::to_string(c.v));
        const int row = int(std::lround(c.v * 1024 - 0.5));
        const double picture = 1.0, blur = colourAt(blurred, x, row).r;
        const double weight = (colourAt(out, x, row).r - picture) / (blur - picture);
        EXPECT_NEAR(weight, c.weight, 0.03);
    }
}

}  // namespace
