// Measures every preset's rendered surface and compares it with what the
// preset is meant to do. Places and movements are fractions of the face box,
// held to 0.01; counts, rows, ranges and turn-over strengths are exact.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BezierSurface/BezierSurface.h"
#include "BezierSurface/WarpData.h"
#include "WarpTestSupport.h"

namespace {

// One nominal box size serves the measurements. Because moves are divided by W and H, the expected
// values in the table are fractions rather than pixels.
constexpr int W = 343, H = 448;
constexpr double PLACE_TOLERANCE = 0.01;
// Band thresholds: a band is drawn inward (or lifted) when its mean move
// exceeds CLEAR, slightly so above SLIGHT, and still when it stays within CLEAR.
constexpr double CLEAR = 0.03;
constexpr double SLIGHT = 0.005;

// Expected measurements of one preset, in three groups: exact facts about its control table,
// results of rendering it at strength 1, and the first strength that turns a triangle over. The
// rows are table rows 0 to 7, whereas atX and atY are places in the box from 0 to 1.
struct Summary {
    int id;
    int nonZero;
    std::set<int> rows;
    double dxMin, dxMax, dyMin, dyMax;
    bool moves;  // false: no movement at all
    double atX, atY, byX, byY;
    // Per band (upper, middle, lower): 'I' drawn inward / lifted, 'i' slightly,
    // 'O' pushed outward / lowered, 'o' slightly, 'S' still, '?' anything.
    std::string inward, lift;
    // With -1 the band comparison is skipped for that preset; the letters in inward and lift are
    // still checked.
    int mostInward, mostLifted;  // band that moves most, or -1
    double firstTurn;            // 0 for none
};

// GoogleTest uses this operator to print the parameter when a test fails, so the message names the
// preset instead of dumping bytes.
std::ostream& operator<<(std::ostream& out, const Summary& s) {
    return out << "preset " << s.id;
}

// Reading the row of preset 1: six non-zero pairs lie in table rows 2 and 3. At strength 1 the
// largest move is at (0.2, 0.4), going 0.170 right and 0.044 up. The upper and middle bands are
// drawn inward, the lower one is still, and triangles first turn over at strength 1.2.
const Summary SUMMARY[] = {
    {0, 0, {}, 0, 0, 0, 0, false, 0, 0, 0, 0, "SSS", "SSS", -1, -1, 0},
    {1, 6, {2, 3}, -8, 8.4, -2.8, 0, true, 0.2, 0.4, 0.170, -0.044, "IIS", "SSS", -1, -1, 1.2},
    {2,
     31,
     {1, 2, 3, 4, 5, 6},
     -5,
     5.3673,
     -3.2812,
     0.3281,
     true,
     0.7,
     0.4,
     -0.093,
     -0.117,
     "III",
     "III",
     1,
     1,
     0},
    {3,
     17,
     {3, 4, 5, 6},
     -8.551,
     5.469,
     -1.28125,
     0.53125,
     true,
     0.8,
     0.4,
     -0.183,
     -0.005,
     "IIO",
     "SSS",
     -1,
     -1,
     1.0},
    {4,
     30,
     {2, 3, 4, 5, 6},
     -6.9388,
     6,
     -1.7812,
     0.25,
     true,
     0.2,
     0.5,
     0.133,
     -0.053,
     "II?",
     "?II",
     1,
     -1,
     0},
    {5,
     25,
     {1, 3, 4, 5, 6},
     -4.7551,
     4.8367,
     -1.0156,
     2.4688,
     true,
     0.2,
     0.6,
     0.141,
     0.071,
     "?II",
     "?OO",
     -1,
     -1,
     0},
    {6,
     27,
     {2, 3, 4, 5, 6},
     -8.4286,
     8.3265,
     -3.1875,
     2.8281,
     true,
     0.5,
     0.6,
     -0.009,
     -0.134,
     "?IO",
     "?II",
     -1,
     -1,
     0},
    {7,
     34,
     {1, 2, 3, 4, 5, 6},
     -2.0408,
     2.0612,
     -3.5156,
     1.5469,
     true,
     0.5,
     0.4,
     -0.005,
     -0.228,
     "o??",
     "III",
     -1,
     1,
     1.3},
    {8,
     33,
     {1, 2, 3, 4, 5, 6},
     -8.102,
     7.8776,
     -1.3594,
     0.8594,
     true,
     0.5,
     0.8,
     0.008,
     -0.118,
     "ooo",
     "?iI",
     -1,
     2,
     0},
    {9,
     30,
     {1, 2, 3, 4, 5, 6},
     -5.2449,
     5.1429,
     -5.7187,
     0.2188,
     true,
     0.2,
     0.5,
     0.150,
     -0.169,
     "III",
     "III",
     1,
     1,
     1.4},
    {10,
     25,
     {2, 3, 4, 5, 6},
     -3.449,
     3.7347,
     -1.0781,
     2.3906,
     true,
     0.2,
     0.4,
     0.134,
     0.110,
     "II?",
     "OO?",
     -1,
     -1,
     0},
    {11,
     33,
     {1, 2, 3, 4, 5, 6},
     -2.0408,
     2.0612,
     -3.6562,
     1.5938,
     true,
     0.3,
     0.7,
     0.067,
     -0.136,
     "II?",
     "?II",
     -1,
     -1,
     0},
    {12,
     30,
     {2, 3, 4, 5, 6},
     -6.8163,
     5.551,
     -0.9531,
     2.2813,
     true,
     0.2,
     0.5,
     0.176,
     0.051,
     "III",
     "oo?",
     1,
     -1,
     1.5},
    {13,
     32,
     {1, 2, 3, 4, 5, 6},
     -9.3061,
     10.2449,
     -1.0469,
     1.4688,
     true,
     0.2,
     0.6,
     0.161,
     -0.014,
     "?I?",
     "SSS",
     -1,
     -1,
     0},
};

// The lower-case codes set only a minimum, so 0.05 meets both 'I' and 'i', while 0.02 meets 'i'
// and 'S' but not 'I'. Exactly 0.03 counts as still, because 'I' needs strictly more.
bool meets(char code, double value) {
    switch (code) {
        case 'I':
            return value > CLEAR;
        case 'i':
            return value > SLIGHT;
        case 'O':
            return value < -CLEAR;
        case 'o':
            return value < -SLIGHT;
        case 'S':
            return std::fabs(value) <= CLEAR;
        default:
            return true;
    }
}

// The surface's moves at one strength, in fractions of the box.
struct Moves {
    BezierSurface::Samples samples;
    // The unwarped sample in column u lies at u / 10 of the width, and subtracting that leaves the
    // pure move. For example, x = 102.9 at u = 2 gives 0.3 - 0.2 = 0.1, a move to the right.
    // Positive y is downward.
    double x(int s, int u) const { return samples[s][u].x / W - u / 10.0; }
    double y(int s, int u) const { return samples[s][u].y / H - s / 10.0; }
};

// Builds a fresh surface for each call, so no strength is applied on top of an earlier one.
Moves warped(int id, double strength) {
    BezierSurface surface(raster::BitmapData(W, H, false, 0), nullptr);
    surface.warp(WarpData().getWarpData(id), strength);
    return {surface.posXYZ()};
}

}  // namespace

class PresetSummary : public testing::TestWithParam<Summary> {};

// Checks the raw table without rendering anything, so a failure here points at the preset data
// rather than at the surface mathematics.
TEST_P(PresetSummary, TableFacts) {
    const Summary& want = GetParam();
    // The Warp is held by value because the temporary WarpData is gone when this statement ends.
    const Warp preset = WarpData().getWarpData(want.id);
    int nonZero = 0;
    std::set<int> rows;
    // Starting the extremes at 0 means a table without positive dy reports dyMax 0, as preset 1
    // does.
    double dxMin = 0, dxMax = 0, dyMin = 0, dyMax = 0;
    for (int k = 0; k < 64; ++k) {
        const auto [dx, dy] = preset.warpData()[k];
        if (dx != 0 || dy != 0) {
            ++nonZero;
            // Pairs are stored column by column, eight to a column, so k % 8 is the row: k = 11 is
            // column 1, row 3.
            rows.insert(k % 8);
        }
        dxMin = std::min(dxMin, dx), dxMax = std::max(dxMax, dx);
        dyMin = std::min(dyMin, dy), dyMax = std::max(dyMax, dy);
    }
    EXPECT_EQ(nonZero, want.nonZero);
    EXPECT_EQ(rows, want.rows);
    EXPECT_EQ(dxMin, want.dxMin);
    EXPECT_EQ(dxMax, want.dxMax);
    EXPECT_EQ(dyMin, want.dyMin);
    EXPECT_EQ(dyMax, want.dyMax);
}

// Searches all 121 samples for the longest move. The comparison is strict, so an exact tie keeps
// the earlier sample: the upper one, then the left one, which matters for nearly symmetric
// presets.
TEST_P(PresetSummary, LargestMovementAtFullStrength) {
    const Summary& want = GetParam();
    const Moves m = warped(want.id, 1);
    int bestS = 0, bestU = 0;
    for (int s = 0; s <= 10; ++s)
        for (int u = 0; u <= 10; ++u)
            if (std::hypot(m.x(s, u), m.y(s, u)) > std::hypot(m.x(bestS, bestU), m.y(bestS, bestU)))
                bestS = s, bestU = u;
    if (!want.moves) {
        // A preset without movement has no meaningful place of largest move, so only its size is
        // checked, with room for rounding.
        EXPECT_LT(std::hypot(m.x(bestS, bestU), m.y(bestS, bestU)), 1e-12);
        return;
    }
    // Samples are 0.1 apart and the tolerance is 0.01, so the place has to be exactly the expected
    // sample.
    EXPECT_NEAR(bestU / 10.0, want.atX, PLACE_TOLERANCE);
    EXPECT_NEAR(bestS / 10.0, want.atY, PLACE_TOLERANCE);
    EXPECT_NEAR(m.x(bestS, bestU), want.byX, PLACE_TOLERANCE);
    EXPECT_NEAR(m.y(bestS, bestU), want.byY, PLACE_TOLERANCE);
}

// Averages the moves over three bands of sample rows: 1 to 3, 4 to 6 and 7 to 9. The outermost
// rows and columns are left out.
TEST_P(PresetSummary, MainMovementPerBand) {
    const Summary& want = GetParam();
    const Moves m = warped(want.id, 1);
    double inward[3] = {}, lift[3] = {};
    for (int band = 0; band < 3; ++band) {
        for (int s = 1 + 3 * band; s <= 3 + 3 * band; ++s) {
            for (int u = 1; u <= 9; ++u) {
                // Inward means right on the left half and left on the right half, hence the
                // changed sign. The centre column has no inward side and is skipped, leaving 3
                // rows of 8 samples, so each contributes 1/24 of the mean.
                if (u != 5) inward[band] += (u < 5 ? m.x(s, u) : -m.x(s, u)) / 24;
                // The y axis points down, so subtracting makes a lift positive. The centre column
                // counts here, giving 3 x 9 = 27 samples.
                lift[band] -= m.y(s, u) / 27;
            }
        }
    }
    for (int band = 0; band < 3; ++band) {
        EXPECT_TRUE(meets(want.inward[band], inward[band]))
            << "band " << band << " inward " << inward[band];
        EXPECT_TRUE(meets(want.lift[band], lift[band]))
            << "band " << band << " lift " << lift[band];
        if (want.mostInward >= 0) {
            // The named band is compared with itself too, which is why this allows equality.
            EXPECT_LE(inward[band], inward[want.mostInward]) << band;
        }
        if (want.mostLifted >= 0) {
            EXPECT_LE(lift[band], lift[want.mostLifted]) << band;
        }
    }
}

// In a perfect mirror image the x moves of paired columns cancel and the y moves agree, so the
// measured length is 0. Column 5 pairs with itself, which limits its sideways move to 0.035, half
// of the allowed 0.07.
TEST_P(PresetSummary, NearlyMirrorSymmetric) {
    const Moves m = warped(GetParam().id, 1);
    for (int s = 0; s <= 10; ++s)
        for (int u = 0; u <= 10; ++u)
            EXPECT_LE(std::hypot(m.x(s, u) + m.x(s, 10 - u), m.y(s, u) - m.y(s, 10 - u)), 0.07)
                << "s " << s << " u " << u;
}

TEST_P(PresetSummary, FirstStrengthWithATurnedOverTriangle) {
    const Summary& want = GetParam();
    double first = 0;
    // Tries strengths 0.5 to 1.5 in steps of 0.1 and stops at the first hit. A result of 0
    // therefore means no turn-over at the strengths tried, not at every possible strength.
    for (int step = 0; step <= 10 && first == 0; ++step) {
        const double g = 0.5 + step / 10.0;
        if (!warp_test::turnedOver(warped(want.id, g).samples).empty()) first = g;
    }
    EXPECT_NEAR(first, want.firstTurn, 1e-9);
}

// Strength 1.5 is included because some presets have triangles turned over there, and those must
// not leave gaps either. The small odd-sided crop and the large square one vary the rounding of
// triangle edges.
TEST_P(PresetSummary, LeavesNoHolesInsideTheCrop) {
    const std::pair<int, int> sizes[] = {{W, H}, {61, 47}, {960, 960}};
    for (const auto& [width, height] : sizes) {
        const auto crop = warp_test::patternedCrop(width, height);
        for (const double g : {0.5, 1.0, 1.5}) {
            BezierSurface surface(crop, nullptr);
            surface.warp(WarpData().getWarpData(GetParam().id), g);
            EXPECT_EQ(warp_test::transparentPixels(*surface.bitmapData()), 0)
                << width << "x" << height << " at strength " << g;
        }
    }
}

// The preset's own name becomes the test name, so names must stay unique and consist of characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Warp, PresetSummary, testing::ValuesIn(SUMMARY), [](const auto& info) {
    return WarpData().getWarpData(info.param.id).name;
});

struct TurnCase {
    int id;
    double strength;
    std::vector<int> triangles;  // empty: count only
    std::size_t count;
};

// Pins known turn-overs by count or triangle number, then confirms that strengths up to 1.0 are
// free of them apart from one case.
TEST(PresetTurnOvers, CrossChecks) {
    const TurnCase cases[] = {
        {3, 1.0, {2 * 79 + 1}, 1},  // "max2": the second triangle of cell (s 7, u 9)
        {3, 0.9, {}, 0},
        {1, 1.5, {}, 12},
        {7, 1.5, {}, 16},
    };
    for (const TurnCase& c : cases) {
        const auto turned = warp_test::turnedOver(warped(c.id, c.strength).samples);
        EXPECT_EQ(turned.size(), c.count) << "preset " << c.id << " at " << c.strength;
        if (!c.triangles.empty()) {
            EXPECT_EQ(turned, c.triangles) << "preset " << c.id;
        }
    }
    for (int id = 0; id < WarpData::COUNT; ++id) {
        for (int step = 0; step <= 5; ++step) {
            const double g = 0.5 + step / 10.0;
            // Preset 3 at strength 1.0 is the exception, already covered by the first case above.
            if (id == 3 && step == 5) continue;
            EXPECT_TRUE(warp_test::turnedOver(warped(id, g).samples).empty())
                << "preset " << id << " at " << g;
        }
    }
}

// The limits are the overall extremes of the SUMMARY rows: both dx limits come from preset 13, the
// dy limits from presets 9 and 6. Changing a table may need both places updated.
TEST(PresetTables, InvariantsOverAllPresets) {
    const WarpData data;
    int nonZero = 0;
    for (int id = 0; id < WarpData::COUNT; ++id) {
        const Warp preset = data.getWarpData(id);
        for (const auto& [dx, dy] : preset.warpData()) {
            nonZero += dx != 0 || dy != 0;
            EXPECT_GE(dx, -9.3061) << id;
            EXPECT_LE(dx, 10.2449) << id;
            EXPECT_GE(dy, -5.7187) << id;
            EXPECT_LE(dy, 2.8281) << id;
            // Values must have at most five decimals: -1.28125 scales to the whole number -128125,
            // whereas a sixth decimal would leave a remainder.
            for (const double v : {dx, dy})
                EXPECT_NEAR(v * 1e5, std::round(v * 1e5), 1e-6) << id << ": " << v;
        }
        // Comparing only with lower ids covers each pair of presets once.
        for (int other = 0; other < id; ++other)
            EXPECT_NE(preset.warpData(), data.getWarpData(other).warpData()) << id << " " << other;
    }
    // This is the sum of the nonZero column in SUMMARY.
    EXPECT_EQ(nonZero, 353);
}
