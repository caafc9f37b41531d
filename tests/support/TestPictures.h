#pragma once

#include <cstdint>

#include "raster/BitmapData.h"

namespace testing_support {

// Colours of the quadrants: top left, top right, bottom left, bottom right.
inline constexpr std::uint32_t TOP_LEFT = 0xFFFF0000, TOP_RIGHT = 0xFF00FF00,
                               BOTTOM_LEFT = 0xFF0000FF, BOTTOM_RIGHT = 0xFFFFFFFF;

// An opaque picture of four distinct quadrants (red, green / blue, white),
// so that a flip, a mirror or a turn shows; the right and bottom halves
// begin at width / 2 and height / 2.
inline raster::BitmapData quadrants(int width, int height) {
    raster::BitmapData bitmap(width, height, false, 0xFF000000);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            row[x] = bottom ? (right ? BOTTOM_RIGHT : BOTTOM_LEFT) : (right ? TOP_RIGHT : TOP_LEFT);
        }
    }
    return bitmap;
}

}  // namespace testing_support
