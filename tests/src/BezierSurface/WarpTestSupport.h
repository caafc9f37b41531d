#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BezierSurface/BezierSurface.h"
#include "raster/BitmapData.h"
#include "raster/TriangleRasterizer.h"

namespace warp_test {

// An opaque crop whose every pixel differs from its neighbours.
inline raster::BitmapData patternedCrop(int width, int height) {
    raster::BitmapData crop(width, height, false, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            crop.setPixel(x, y,
                          (std::uint32_t(x * 37) & 0xFF) << 16 |
                              (std::uint32_t(y * 53) & 0xFF) << 8 | (std::uint32_t(x + y) & 0xFF));
    return crop;
}

// The mesh triangles whose vertices the warp has turned over, as triangle
// numbers (two per cell, cell n = 10 s + u).
inline std::vector<int> turnedOver(const BezierSurface::Samples& p) {
    std::vector<int> turned;
    for (int s = 0; s < 10; ++s) {
        for (int u = 0; u < 10; ++u) {
            const raster::Point tl = p[s][u], bl = p[s + 1][u], br = p[s + 1][u + 1],
                                tr = p[s][u + 1];
            const int n = 10 * s + u;
            if (raster::TriangleRasterizer::signedArea(tl, bl, tr) > 0) turned.push_back(2 * n);
            if (raster::TriangleRasterizer::signedArea(bl, br, tr) > 0) turned.push_back(2 * n + 1);
        }
    }
    return turned;
}

inline int transparentPixels(const raster::BitmapData& bitmap) {
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) count += (bitmap.getPixel32(x, y) >> 24) == 0;
    return count;
}

}  // namespace warp_test
