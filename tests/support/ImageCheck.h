#pragma once

// Image checks within a tolerance: pictures from the GPU or from a lossy
// decode are compared by their largest channel difference in levels of 255,
// never exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "raster/BitmapData.h"
#include "support/TestPictures.h"

namespace testing_support {

// Largest difference of the four channels, in levels of 255.
inline int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

// Largest channel difference over the common area of two bitmaps.
inline int maxDifference(const raster::BitmapData& a, const raster::BitmapData& b) {
    int worst = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            worst = std::max(worst, channelDistance(a.getPixel32(x, y), b.getPixel32(x, y)));
        }
    }
    return worst;
}

// Mean difference of the colour channels over two bitmaps of one size.
inline double meanDifference(const raster::BitmapData& a, const raster::BitmapData& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            for (int shift = 0; shift < 24; shift += 8)
                sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Checks the middle of each quadrant of the w by h top-left area of `out`
// against the colours of quadrants().
inline void expectQuadrants(const raster::BitmapData& out, int w, int h, const std::string& what) {
    const struct {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{w / 4, h / 4, TOP_LEFT},
                  {3 * w / 4, h / 4, TOP_RIGHT},
                  {w / 4, 3 * h / 4, BOTTOM_LEFT},
                  {3 * w / 4, 3 * h / 4, BOTTOM_RIGHT}};
    for (const auto& p : probes) {
        EXPECT_LE(channelDistance(out.getPixel32(p.x, p.y), p.colour), 3)
            << what << " at (" << p.x << ", " << p.y << ") got " << std::hex
            << out.getPixel32(p.x, p.y);
    }
}

}  // namespace testing_support
