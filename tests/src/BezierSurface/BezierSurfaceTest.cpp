/*
 * Checks BezierSurface from its weights to its finished bitmap: a crop is laid on a grid of
 * control dots, a preset and a strength move the dots, and warp() samples the surface at 11 by 11
 * points and draws the crop through them. Most tests follow that order: construct, warp, then read
 * the sample positions, bitmap or texture, which are absent before the first warp. Disposal ends
 * the cycle, and a later warp throws.
 */
#include "BezierSurface/BezierSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BezierSurface/WarpData.h"
#include "WarpTestSupport.h"

using warp_test::patternedCrop;

namespace {

constexpr double STRENGTHS[] = {0, 0.5, 1, 1.5};

}  // namespace

// Row s holds the eight weights at parameter s / 10. At the two ends all the weight sits on the
// end dot, and halfway the weights are the binomials of 7 over 2^7 = 128, so the middle ones are
// 35 / 128. Each row must sum to 1, or the surface would shrink or grow.
TEST(BezierSurface, BernsteinWeightsOfDegreeSeven) {
    const auto& w = BezierSurface::dotMatrixRows();
    EXPECT_EQ(w[0][0], 1.0);
    EXPECT_EQ(w[10][7], 1.0);
    for (int s = 0; s < 11; ++s) {
        double sum = 0;
        for (double v : w[s]) sum += v;
        EXPECT_NEAR(sum, 1, 1e-15) << s;
    }
    const double middle[8] = {1, 7, 21, 35, 35, 21, 7, 1};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(w[5][i], middle[i] / 128) << i;
}

// Whatever the preset and strength, the edge of the surface must stay put, so that the warped crop
// still meets its surroundings. Along the top edge sample 3 of 10 lies at 0.3 x 343 = 102.9.
TEST(BezierSurface, BorderSamplesStayOnTheCropOutline) {
    const auto crop = patternedCrop(343, 448);
    const WarpData data;
    for (int id = 0; id < WarpData::COUNT; ++id) {
        for (double g : STRENGTHS) {
            BezierSurface surface(crop, nullptr);
            surface.warp(data.getWarpData(id), g);
            const auto& p = surface.posXYZ();
            const std::string where =
                "preset " + std::to_string(id) + " strength " + std::to_string(g);
            EXPECT_EQ(p[10][10].x, 343.0) << where;
            EXPECT_EQ(p[10][10].y, 448.0) << where;
            EXPECT_NEAR(p[0][3].x, 102.9, 1e-12) << where;
            EXPECT_NEAR(p[0][3].y, 0, 1e-12) << where;
            for (int i = 0; i <= 10; ++i) {
                // The four pairs walk the top, bottom, left and right edges; s counts down the
                // crop and u across it.
                for (const auto& [s, u] : {std::pair{0, i}, {10, i}, {i, 0}, {i, 10}}) {
                    EXPECT_NEAR(p[s][u].x, u / 10.0 * 343, 1e-12)
                        << where << " s" << s << " u" << u;
                    EXPECT_NEAR(p[s][u].y, s / 10.0 * 448, 1e-12)
                        << where << " s" << s << " u" << u;
                }
            }
        }
    }
}

TEST(BezierSurface, HeroMovesTheEyeBandInward) {
    BezierSurface surface(patternedCrop(343, 448), nullptr);
    EXPECT_EQ(surface.colW(), 49.0);
    EXPECT_EQ(surface.rowH(), 64.0);
    surface.warp(WarpData().getWarpData(1), 1);
    // Dots are stored row by row, eight to a row, so this is row 1, column 3, as its id says. Its
    // x of 460.6 lies beyond the crop's width of 343: control dots may leave the crop although the
    // surface's border does not.
    const Dot& dot = surface.dots()[1 * 8 + 3];
    EXPECT_EQ(dot.id, "13");
    EXPECT_NEAR(dot.point.x, 460.6, 1e-9);
    EXPECT_NEAR(dot.point.y, 12.8, 1e-9);
    EXPECT_EQ(dot.point.z, 0.0);
    EXPECT_DOUBLE_EQ(dot.mX, 8.4);
    EXPECT_DOUBLE_EQ(dot.mY, -2.8);
    const auto& p = surface.posXYZ();
    // Undistorted, these samples would stand at x 68.6 and 274.4, both at y 179.2. The preset
    // draws them towards each other and upwards.
    EXPECT_NEAR(p[4][2].x, 126.79, 0.005);
    EXPECT_NEAR(p[4][2].y, 159.58, 0.005);
    EXPECT_NEAR(p[4][8].x, 218.30, 0.005);
    EXPECT_NEAR(p[4][8].y, 159.58, 0.005);
    // 10 by 10 cells of two triangles make 600 indices. 800 texture values at two per vertex are
    // 400 vertices, four for each cell, so neighbouring cells do not share theirs.
    EXPECT_EQ(surface.indices().size(), 600u);
    EXPECT_EQ(surface.uvts().size(), 800u);
}

// Each case pairs either preset 0 with some strength or another preset with strength 0; both must
// leave the picture unchanged.
struct InPlaceCase {
    std::string name;
    int id;
    double strength;
    int width, height;
};

class BezierSurfaceInPlace : public testing::TestWithParam<InPlaceCase> {};

TEST_P(BezierSurfaceInPlace, RedrawsTheCropUndistorted) {
    const InPlaceCase& c = GetParam();
    const auto crop = patternedCrop(c.width, c.height);
    BezierSurface surface(crop, nullptr);
    surface.warp(WarpData().getWarpData(c.id), c.strength);
    const auto& p = surface.posXYZ();
    for (int s = 0; s <= 10; ++s) {
        for (int u = 0; u <= 10; ++u) {
            ASSERT_NEAR(p[s][u].x, u / 10.0 * c.width, 1e-12) << c.name;
            ASSERT_NEAR(p[s][u].y, s / 10.0 * c.height, 1e-12) << c.name;
        }
    }
    // The comparison is exact, pixel by pixel, so an identity warp may not blur or shift anything,
    // even on a crop of a single pixel.
    const raster::BitmapData& result = *surface.bitmapData();
    ASSERT_EQ(result.width(), c.width);
    ASSERT_EQ(result.height(), c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(result.getPixel32(x, y), crop.getPixel32(x, y))
                << c.name << " " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Warp, BezierSurfaceInPlace,
                         testing::Values(InPlaceCase{"none_full", 0, 1, 343, 448},
                                         InPlaceCase{"none_strongest", 0, 1.5, 100, 61},
                                         InPlaceCase{"hero_at_zero", 1, 0, 343, 448},
                                         InPlaceCase{"max12_at_zero", 13, 0, 97, 130},
                                         InPlaceCase{"tiny_crop", 5, 0, 1, 1}),
                         [](const auto& info) { return info.param.name; });

// Neither side divides by 7, so rounding the cells to whole pixels would show here.
TEST(BezierSurface, CellsKeepRealSizes) {
    BezierSurface surface(patternedCrop(100, 30), nullptr);
    EXPECT_DOUBLE_EQ(surface.colW(), 100 / 7.0);
    EXPECT_DOUBLE_EQ(surface.rowH(), 30 / 7.0);
}

TEST(BezierSurface, HalfScaleDrawsIntoTheTopLeftQuarter) {
    const auto crop = patternedCrop(120, 80);
    BezierSurface surface(crop, nullptr);
    // The third argument scales the drawing but not the bitmap: 120 x 80 at 0.5 fills 60 x 40 with
    // opaque pixels, and the rest stays short of full alpha.
    surface.warp(WarpData().getWarpData(1), 1, 0.5);
    const raster::BitmapData& result = *surface.bitmapData();
    ASSERT_EQ(result.width(), 120);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            const bool inside = x < 60 && y < 40;
            ASSERT_EQ((result.getPixel32(x, y) >> 24) == 0xFF, inside) << x << "," << y;
        }
    }
}

// At strength 1.5 the mesh folds over itself. Turned triangles must still be drawn, since dropping
// them could leave transparent holes.
TEST(BezierSurface, HeroTurnsTwelveTrianglesOverAtFullSlider) {
    BezierSurface surface(patternedCrop(343, 448), nullptr);
    surface.warp(WarpData().getWarpData(1), 1.5);
    EXPECT_EQ(warp_test::turnedOver(surface.posXYZ()).size(), 12u);
    EXPECT_EQ(warp_test::transparentPixels(*surface.bitmapData()), 0);
}

TEST(BezierSurface, DisposeReleasesTheResult) {
    BezierSurface surface(patternedCrop(20, 20), nullptr);
    EXPECT_EQ(surface.bitmapData(), nullptr);
    surface.warp(WarpData().getWarpData(2), 1);
    // Holding the pointer shows that disposal releases the bitmap itself and does not just drop
    // the surface's reference to it. A second disposal must do no harm.
    const raster::BitmapDataPtr result = surface.bitmapData();
    ASSERT_NE(result, nullptr);
    surface.disposeAssets();
    surface.disposeAssets();
    EXPECT_EQ(surface.bitmapData(), nullptr);
    EXPECT_TRUE(result->disposed());
    EXPECT_THROW(surface.warp(WarpData().getWarpData(2), 1), std::logic_error);
}

TEST(BezierSurface, KeepsItsOwnCopyOfTheCrop) {
    auto crop = patternedCrop(40, 30);
    // The reference copy is taken before the crop is painted over. The checks run both ways: the
    // caller's later changes do not reach the surface, and disposing the surface leaves the
    // caller's crop usable.
    const auto original = crop.clone();
    BezierSurface surface(crop, nullptr);
    crop.fillRect(crop.rect(), 0xFF00FF00);  // the caller changes its crop afterwards
    surface.warp(WarpData().getWarpData(0), 1);
    EXPECT_EQ(surface.bitmapData()->getPixel32(7, 9), original->getPixel32(7, 9));
    surface.disposeAssets();
    EXPECT_FALSE(crop.disposed());
    EXPECT_EQ(crop.getPixel32(7, 9), 0xFF00FF00u);
}

TEST(BezierSurface, RefusesAnEmptyCrop) {
    raster::BitmapData crop(4, 4);
    // Disposing the bitmap is what makes it empty here; the constructor must refuse it at once
    // instead of leaving the failure to warp().
    crop.dispose();
    EXPECT_THROW(BezierSurface(crop, nullptr), std::invalid_argument);
}

TEST(BezierSurface, TheTextureIsMadeOnceAndReleasedWithTheAssets) {
    BezierSurface surface(patternedCrop(40, 50), nullptr);
    EXPECT_EQ(surface.quorvelTexture(), nullptr);  // nothing drawn yet
    surface.warp(WarpData().getWarpData(1), 1);
    const display::TexturePtr texture = surface.quorvelTexture();
    ASSERT_NE(texture, nullptr);
    // A repeated call hands back the same texture, so callers may ask as often as they like
    // without a new upload. It belongs to the surface: a pointer kept past disposeAssets() refers
    // to a disposed texture.
    EXPECT_EQ(surface.quorvelTexture(), texture);
    EXPECT_DOUBLE_EQ(texture->width(), 40);
    EXPECT_TRUE(texture->optimizedForRenderTexture());
    EXPECT_FALSE(texture->mipMapping());
    surface.disposeAssets();
    EXPECT_TRUE(texture->disposed());
    EXPECT_EQ(surface.bitmapData(), nullptr);
}
