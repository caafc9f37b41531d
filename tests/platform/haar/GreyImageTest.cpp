/*
 * Checks the grey plane and the Sobel edge stage on images small enough to work out by hand. Both
 * classes work in buffers that the tests own and pass in as pointers, and the results are read
 * straight from those buffers. Several buffers are filled with junk beforehand, so a result that
 * depends on cleared memory shows up as a wrong value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "haar/GreyPlane.h"
#include "haar/SobelEdges.h"
#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"

using Bytes = std::vector<std::uint8_t>;

TEST(GreyPlane, TakesTheLowByteOfEveryPixel) {
    raster::BitmapData map(3, 2, false, 0);
    // The upper bytes differ from the low one, so taking the wrong channel or an average would
    // show.
    const std::uint32_t pixels[] = {0xFF102030, 0xFFFFFF00, 0xFF0000FF,
                                    0xFF123456, 0xFFABCDEF, 0xFF000001};
    for (int i = 0; i < 6; ++i) map.setPixel32(i % 3, i / 3, pixels[i]);
    Bytes plane(6);
    haar::GreyPlane grey;
    grey.setup(plane.data(), 3, 2);
    grey.fillFromPixels(map);
    EXPECT_EQ(plane, (Bytes{0x30, 0x00, 0xFF, 0x56, 0xEF, 0x01}));
}

TEST(GreyPlane, EqualisesWithTheCumulativeTableAndKeepsZeroAtZero) {
    struct Case {
        const char* name;
        Bytes in, out;
    };
    // The table maps a value to the share of pixels at or below it, scaled to 255. In "spread" the
    // sorted order is 7, 100, 200, hence 170 for the last pixel and 255 for the middle one. "all
    // zero" has 3 of 3 pixels at 0, which the table alone would turn into 255; the exception for 0
    // keeps them black.
    for (const Case& c : {
             // C = 1, 3, 4 of 4: lut(0) would be 64, lut(10) = int(3 * 63.75 + 0.5) = 191.
             Case{"with zeros", {0, 10, 10, 200}, {0, 191, 191, 255}},
             Case{"single value", {5, 5, 5, 5}, {255, 255, 255, 255}},
             // C = 1, 2, 3 of 3: 85, 170, 255.
             Case{"spread", {7, 200, 100}, {85, 255, 170}},
             Case{"all zero", {0, 0, 0}, {0, 0, 0}},
         }) {
        Bytes plane = c.in;
        // Filled with 0xAB so that equalise() has to clear its counters itself; leftover counts
        // would spoil the table.
        Bytes counters(haar::GreyPlane::COUNTERS_SIZE, 0xAB);
        haar::GreyPlane grey;
        grey.setup(plane.data(), int(plane.size()), 1);
        grey.equalise(counters.data());
        EXPECT_EQ(plane, c.out) << c.name;
    }
}

namespace {

// The edge values of a plane given row by row.
std::vector<int> edgesOf(const Bytes& grey, int width) {
    const int height = int(grey.size()) / width;
    haar::WorkMemory work(haar::SobelEdges::workAreaSize(width, height));
    // Each edge value takes four bytes. The 0xEE filling exposes entries that compute() leaves
    // unwritten, which matters for the border, where zeros are expected.
    Bytes edges(4 * grey.size(), 0xEE);
    haar::SobelEdges sobel;
    sobel.setup(work.data(), width, height);
    sobel.compute(grey.data(), edges.data());
    std::vector<int> out;
    for (std::size_t i = 0; i < grey.size(); ++i) out.push_back(haar::loadSigned32(&edges[4 * i]));
    return out;
}

// Stacks the same row `height` times, giving an image that changes only from left to right.
Bytes columns(const Bytes& row, int height) {
    Bytes out;
    for (int y = 0; y < height; ++y) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Swaps rows and columns: the pixel at (x, y) moves to (y, x), and the old height becomes the new
// width.
Bytes transposed(const Bytes& plane, int width) {
    const int height = int(plane.size()) / width;
    Bytes out(plane.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out[std::size_t(x) * height + y] = plane[std::size_t(y) * width + x];
    }
    return out;
}

}  // namespace

TEST(SobelEdges, KeepsTheLocalMaximaOfTheGradient) {
    const std::vector<int> zero(6, 0);
    // Adds the zero border rows around three equal inner rows: 6 + 3 * 6 + 6 = 30 values, matching
    // the 6 by 5 images below.
    auto rows = [&](std::vector<int> inner) {
        std::vector<int> out = zero;
        for (int y = 0; y < 3; ++y) out.insert(out.end(), inner.begin(), inner.end());
        out.insert(out.end(), zero.begin(), zero.end());
        return out;
    };
    struct Case {
        const char* name;
        Bytes grey;
        std::vector<int> edges;
    };
    // The Sobel weights 1, 2, 1 add up to 4, so a step of 255 gives 4 * 255 = 1020. The shift
    // comes before the sign is dropped, which is why the falling step ends at 128 and the rising
    // one at 127.
    for (const Case& c : {
             // B steps from 0 to 1020: (1020 >> 3) = 127 on both sides of the step.
             Case{"rising step", columns({0, 0, 0, 255, 255, 255}, 5),
                  rows({0, 0, 127, 127, 0, 0})},
             // -1020 >> 3 rounds down to -128.
             Case{"falling step", columns({255, 255, 255, 0, 0, 0}, 5),
                  rows({0, 0, 128, 128, 0, 0})},
             // B rises by 64 over two columns: 64 >> 3 = 8; equal neighbours do not suppress.
             Case{"ramp keeps equal maxima", columns({0, 8, 16, 24, 32, 40}, 5),
                  rows({0, 8, 8, 8, 8, 0})},
             Case{"flat", columns({9, 9, 9, 9, 9, 9}, 5), std::vector<int>(30, 0)},
         }) {
        EXPECT_EQ(edgesOf(c.grey, 6), c.edges) << c.name;
    }
}

TEST(SobelEdges, SuppressesAcrossTheGradientInEveryDirection) {
    // A horizontal step: vertical gradient (bin 1), so each column keeps the
    // rows on both sides of the step and the border rows stay 0.
    const Bytes step = columns({0, 0, 0, 255, 255, 255}, 6);
    const Bytes horizontal = transposed(step, 6);
    const std::vector<int> got = edgesOf(horizontal, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool border = x == 0 || x == 5 || y == 0 || y == 5;
            const int want = !border && (y == 2 || y == 3) ? 127 : 0;
            EXPECT_EQ(got[std::size_t(y) * 6 + x], want) << x << "," << y;
        }
    }
}

TEST(SobelEdges, BinsTheDirectionByTheTangentsOf22And67Degrees) {
    struct Case {
        int gx, gy, bin;
    };
    // The limits are 0.4142 and 2.4142 times |gx|. For gx = 128 that is 53.02 and 309.02, so gy =
    // 53 is still bin 0, 54 and 309 are diagonal, and 10 against 25 (a ratio of 2.5) is bin 1.
    // Diagonals split by sign: equal signs give bin 2, opposite signs bin 3. A zero gradient falls
    // in bin 0.
    for (const Case& c :
         {Case{5, 0, 0}, Case{0, 5, 1}, Case{0, 0, 0}, Case{10, 25, 1}, Case{128, 309, 2},
          Case{-128, -309, 2}, Case{128, -309, 3}, Case{128, 54, 2}, Case{-128, 54, 3},
          Case{128, 53, 0}, Case{-100, 20, 0}}) {
        EXPECT_EQ(haar::SobelEdges::directionBin(c.gx, c.gy), c.bin) << c.gx << "," << c.gy;
    }
}
