/*
 * Checks which pixels drawTriangles covers, which texel each one shows and which meshes it
 * refuses. Meshes are built from vertices, three indices a triangle and two texture coordinates a
 * vertex, and drawn into small bitmaps that mostly start at 0, so an untouched pixel can be told
 * from a drawn one. The seam, culling and sampling checks are parameterised, with their case
 * tables below each test; the rest are single cases. Pixel positions are y-down throughout.
 */
#include "raster/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using raster::BitmapData;
using raster::Matrix;
using raster::Point;
using raster::TriangleCulling;
using raster::TriangleMesh;
using raster::TriangleRasterizer;

namespace {

// A texture whose every texel tells its own place: red = x, green = y.
BitmapData placeTexture(int w, int h) {
    // Alpha is set to FF so that even texel (0, 0), whose red and green are 0, differs from a
    // pixel that was not drawn.
    BitmapData texture(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture.setPixel32(x, y, 0xFF000000u | (x << 16) | (y << 8));
    return texture;
}

// Two triangles over the rectangle (0, 0)-(w, h), texture coordinates 0..uMax.
struct Quad {
    std::vector<Point> vertices;
    // The corners run top left, bottom left, bottom right, top right, and the two triangles share
    // the diagonal from bottom left to top right.
    std::vector<int> indices{0, 1, 3, 1, 2, 3};
    std::vector<double> uvts;
    Quad(double w, double h, double uMax = 1) {
        vertices = {{0, 0}, {0, h}, {w, h}, {w, 0}};
        // A u, v pair for each vertex in the order of the vertices. A uMax above 1 runs past the
        // texture's edge and makes it repeat.
        uvts = {0, 0, 0, uMax, uMax, uMax, uMax, 0};
    }
    TriangleMesh mesh() const { return {vertices, indices, uvts}; }
};

}  // namespace

// A jittered grid of triangles over a rectangle with a fixed outline must
// cover every pixel of the rectangle exactly once.
struct SeamCase {
    std::string name;
    // Cells along each side: 5 means 25 cells and 50 triangles.
    int cells;
    double jitter;  // in cells
    // Fixed for each case, so a failing grid is built again on the next run.
    unsigned seed;
};

class TriangleSeams : public testing::TestWithParam<SeamCase> {};

// Each triangle is drawn alone into a clear bitmap and the covered pixels are added up. Drawing
// them all into one bitmap would show gaps but hide pixels drawn twice.
TEST_P(TriangleSeams, AdjacentTrianglesCoverEveryPixelOnce) {
    const SeamCase& c = GetParam();
    const int W = 53, H = 47;
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> offset(-c.jitter, c.jitter);
    const int n = c.cells + 1;
    std::vector<Point> grid(n * n);
    for (int r = 0; r < n; ++r) {
        for (int q = 0; q < n; ++q) {
            Point p{double(q) * W / c.cells, double(r) * H / c.cells};
            // Only inner points move. The outer ones stay on the rectangle's edge, otherwise
            // pixels along it could rightly be left uncovered.
            if (r > 0 && r < c.cells && q > 0 && q < c.cells) {
                // The offset is in cells and W / cells is the width of one cell, so a jitter of
                // 0.25 with 6 cells moves a point by at most about 2.2 pixels.
                p.x += offset(random) * W / c.cells;
                p.y += offset(random) * H / c.cells;
            }
            grid[r * n + q] = p;
        }
    }
    std::vector<int> indices;
    for (int r = 0; r < c.cells; ++r) {
        for (int q = 0; q < c.cells; ++q) {
            const int tl = r * n + q, bl = tl + n, br = bl + 1, tr = tl + 1;
            // Neighbouring triangles refer to the same grid points, so a shared edge has exactly
            // the same ends on both sides.
            indices.insert(indices.end(), {tl, bl, tr, bl, br, tr});
        }
    }
    // With a single white texel, texture coordinates do not matter and any covered pixel is
    // non-zero.
    const std::vector<double> uvts(2 * grid.size(), 0.0);
    const BitmapData white(1, 1, true, 0xFFFFFFFF);
    std::vector<int> coverage(W * H, 0);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        BitmapData target(W, H, true, 0);
        // Only the index list is cut down; the three indices still point into the whole grid.
        const std::vector<int> one(indices.begin() + t, indices.begin() + t + 3);
        TriangleRasterizer::drawTriangles(target, white, {grid, one, uvts});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) coverage[y * W + x] += target.getPixel32(x, y) != 0;
    }
    // A count of 0 is a gap between triangles, 2 a pixel that both neighbours claimed.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(coverage[y * W + x], 1) << c.name << " at (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Raster, TriangleSeams,
                         testing::Values(SeamCase{"regular", 5, 0.0, 1},
                                         SeamCase{"fine_regular", 13, 0.0, 2},
                                         SeamCase{"jittered", 6, 0.25, 3},
                                         SeamCase{"finely_jittered", 17, 0.3, 4}),
                         [](const auto& info) { return info.param.name; });

struct CullCase {
    std::string name;
    bool clockwiseOnScreen;
    TriangleCulling culling;
    bool drawn;
};

class TriangleCullingTest : public testing::TestWithParam<CullCase> {};

TEST_P(TriangleCullingTest, SignOfTheAreaDecides) {
    const CullCase& c = GetParam();
    // (0,0) -> (8,0) -> (0,8) runs clockwise on a y-down screen: positive area.
    std::vector<Point> vertices = {{0, 0}, {8, 0}, {0, 8}};
    // Swapping two corners turns the winding round and leaves the same shape, so pixel (1, 1) is
    // inside either way.
    if (!c.clockwiseOnScreen) std::swap(vertices[1], vertices[2]);
    EXPECT_EQ(TriangleRasterizer::signedArea(vertices[0], vertices[1], vertices[2]) > 0,
              c.clockwiseOnScreen);
    const std::vector<int> indices{0, 1, 2};
    const std::vector<double> uvts(6, 0.0);
    const BitmapData white(1, 1, true, 0xFFFFFFFF);
    BitmapData target(8, 8, true, 0);
    TriangleRasterizer::drawTriangles(target, white, {vertices, indices, uvts}, c.culling);
    EXPECT_EQ(target.getPixel32(1, 1) != 0, c.drawn) << c.name;
}

// Positive drops triangles of positive area, Negative those of negative area, and None keeps both.
// Each mode is tried with both windings.
INSTANTIATE_TEST_SUITE_P(
    Raster, TriangleCullingTest,
    testing::Values(CullCase{"cw_none", true, TriangleCulling::None, true},
                    CullCase{"ccw_none", false, TriangleCulling::None, true},
                    CullCase{"cw_positive", true, TriangleCulling::Positive, false},
                    CullCase{"ccw_positive", false, TriangleCulling::Positive, true},
                    CullCase{"cw_negative", true, TriangleCulling::Negative, true},
                    CullCase{"ccw_negative", false, TriangleCulling::Negative, false}),
    [](const auto& info) { return info.param.name; });

struct SamplingCase {
    std::string name;
    double uMax;  // texture coordinates run 0..uMax over the quad
    // The 8 target pixels spread over 4 * uMax texels: 2 pixels a texel at uMax 1, 1 at uMax 2.
    int divisor;  // target pixels per texel
};

class TriangleSampling : public testing::TestWithParam<SamplingCase> {};

TEST_P(TriangleSampling, NearestTexelWithWrapping) {
    const SamplingCase& c = GetParam();
    const BitmapData texture = placeTexture(4, 4);
    const Quad quad(8, 8, c.uMax);
    BitmapData target(8, 8, true, 0);
    TriangleRasterizer::drawTriangles(target, texture, quad.mesh());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // For x = 5, the magnified case gives 5 / 2 = 2, so texel 2; the repeated case gives 5
            // % 4 = 1, the second texel of the second copy.
            const std::uint32_t expected =
                texture.getPixel32((x / c.divisor) % 4, (y / c.divisor) % 4);
            ASSERT_EQ(target.getPixel32(x, y), expected) << c.name << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Raster, TriangleSampling,
                         testing::Values(SamplingCase{"magnified", 1, 2},
                                         SamplingCase{"repeated_twice", 2, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(TriangleRasterizer, LaterTrianglesCoverEarlierOnes) {
    // Both triangles lie on the same spot, so the order of the indices alone decides which one is
    // seen.
    const std::vector<Point> vertices = {{0, 0}, {0, 8}, {8, 0}, {0, 0}, {0, 8}, {8, 0}};
    const std::vector<int> indices{0, 1, 2, 3, 4, 5};
    // The first triangle samples texel 0 (red), the second texel 1 (blue).
    const std::vector<double> uvts = {0.25, 0.5, 0.25, 0.5, 0.25, 0.5,
                                      0.75, 0.5, 0.75, 0.5, 0.75, 0.5};
    BitmapData texture(2, 1, true, 0);
    texture.setPixel32(0, 0, 0xFFFF0000);
    texture.setPixel32(1, 0, 0xFF0000FF);
    BitmapData target(8, 8, true, 0);
    TriangleRasterizer::drawTriangles(target, texture, {vertices, indices, uvts});
    EXPECT_EQ(target.getPixel32(1, 1), 0xFF0000FFu);
}

TEST(TriangleRasterizer, HalfScaleFillsTheTopLeftQuarterOnly) {
    const BitmapData texture = placeTexture(4, 4);
    const Quad quad(8, 8);
    BitmapData target(8, 8, true, 0);
    TriangleRasterizer::drawTriangles(target, texture, quad.mesh(), TriangleCulling::None,
                                      Matrix::scaling(0.5, 0.5));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The 8 x 8 quad shrinks to 4 x 4 pixels, one for each texel: pixel (3, 3) shows texel
            // (3, 3), while (4, 0) is outside and stays 0.
            const std::uint32_t expected = (x < 4 && y < 4) ? texture.getPixel32(x, y) : 0u;
            ASSERT_EQ(target.getPixel32(x, y), expected) << x << "," << y;
        }
    }
}

TEST(TriangleRasterizer, TranslucentTexelsBlendSourceOver) {
    const BitmapData texture(1, 1, true, 0x80FF0000);
    const Quad quad(4, 4);
    BitmapData clear(4, 4, true, 0);
    TriangleRasterizer::drawTriangles(clear, texture, quad.mesh());
    // Over an empty pixel the texel comes through unchanged, its red not darkened by its alpha.
    EXPECT_EQ(clear.getPixel32(2, 2), 0x80FF0000u);
    BitmapData blue(4, 4, true, 0xFF0000FF);
    TriangleRasterizer::drawTriangles(blue, texture, quad.mesh());
    const std::uint32_t mixed = blue.getPixel32(2, 2);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    // Alpha 0x80 is 128 of 255, so red comes to 128 and the blue beneath keeps 127. The tolerance
    // of 1 leaves room for rounding.
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(mixed & 0xFF), 127, 1);
}

TEST(TriangleRasterizer, RefusesMeshesThatReferToMissingData) {
    const BitmapData texture(1, 1);
    BitmapData target(4, 4);
    const std::vector<Point> vertices = {{0, 0}, {0, 4}, {4, 0}};
    const std::vector<double> uvts(6, 0.0);
    // In turn: an index past the last of three vertices, a list that is not a multiple of three,
    // and a negative index.
    const std::vector<std::vector<int>> badIndices = {{0, 1, 3}, {0, 1}, {-1, 0, 1}};
    for (const auto& indices : badIndices) {
        try {
            TriangleRasterizer::drawTriangles(target, texture, {vertices, indices, uvts});
            ADD_FAILURE() << "accepted " << indices.size() << " indices";
        } catch (const std::invalid_argument& e) {
            // rfind from position 0 can only match at the start, so the message has to begin with
            // the name of the method.
            EXPECT_EQ(std::string(e.what()).rfind("raster::TriangleRasterizer::drawTriangles", 0),
                      0u);
        }
    }
    // Three vertices need six numbers; four leave the last vertex without a place in the texture.
    const std::vector<double> fewUvts(4, 0.0);
    const std::vector<int> indices{0, 1, 2};
    EXPECT_THROW(TriangleRasterizer::drawTriangles(target, texture, {vertices, indices, fewUvts}),
                 std::invalid_argument);
}
