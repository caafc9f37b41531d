#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "raster/BitmapData.h"
#include "support/ChannelDistance.h"

namespace testing_support {

// Four distinct quadrants (red, green / blue, white), so a flip or a mirror
// shows.
inline raster::BitmapData quadrants(int w, int h) {
    raster::BitmapData bitmap(w, h, false, 0xFF000000);
    bitmap.fillRect({0, 0, w / 2.0, h / 2.0}, 0xFFFF0000);
    bitmap.fillRect({w / 2.0, 0, w - w / 2.0, h / 2.0}, 0xFF00FF00);
    bitmap.fillRect({0, h / 2.0, w / 2.0, h - h / 2.0}, 0xFF0000FF);
    bitmap.fillRect({w / 2.0, h / 2.0, w - w / 2.0, h - h / 2.0}, 0xFFFFFFFF);
    return bitmap;
}

// Checks the middle of each quadrant of the w by h top-left area of `out`.
inline void expectQuadrants(const raster::BitmapData& out, int w, int h, const std::string& what) {
    const struct {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{w / 4, h / 4, 0xFFFF0000},
                  {3 * w / 4, h / 4, 0xFF00FF00},
                  {w / 4, 3 * h / 4, 0xFF0000FF},
                  {3 * w / 4, 3 * h / 4, 0xFFFFFFFF}};
    for (const auto& p : probes) {
        EXPECT_LE(channelDistance(out.getPixel32(p.x, p.y), p.colour), 3)
            << what << " at (" << p.x << ", " << p.y << ") got " << std::hex
            << out.getPixel32(p.x, p.y);
    }
}

}  // namespace testing_support
