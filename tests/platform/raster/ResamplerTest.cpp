#include "raster/Resampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

using raster::BitmapData;
using raster::Resampler;

namespace {

BitmapData resampled(const BitmapData& source, int turn, double scale, Resampler::Size out) {
    const Resampler resampler(source, turn, scale, out, source.width(), source.height());
    BitmapData result(out.width, out.height, false, 0xFF000000);
    resampler.run(result, 0, out.height);
    return result;
}

int channel(std::uint32_t pixel, int shift) {
    return int((pixel >> shift) & 0xFF);
}

}  // namespace

// At a scale of 1 every output centre lands on a source centre: a quarter
// turn moves the pixels whole, as a turn of the picture without resampling.
TEST(Resampler, ExactTurnsMovePixelsWhole) {
    constexpr int W = 5, H = 3;
    BitmapData source(W, H, false, 0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) source.setPixel32(x, y, 0xFF000000u | (x * 40 << 8) | y * 90);
    }
    const struct {
        int turn;
        int width, height;
        // The source pixel that output pixel (x, y) shows.
        std::pair<int, int> (*from)(int x, int y);
    } cases[] = {
        {0, W, H,
         [](int x, int y) {
             return std::pair{x, y};
         }},
        {90, H, W,
         [](int x, int y) {
             return std::pair{y, H - 1 - x};
         }},
        {180, W, H,
         [](int x, int y) {
             return std::pair{W - 1 - x, H - 1 - y};
         }},
        {270, H, W,
         [](int x, int y) {
             return std::pair{W - 1 - y, x};
         }},
        {-90, H, W,
         [](int x, int y) {
             return std::pair{W - 1 - y, x};
         }},
    };
    for (const auto& c : cases) {
        const BitmapData out = resampled(source, c.turn, 1.0, {c.width, c.height});
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const auto [sx, sy] = c.from(x, y);
                ASSERT_EQ(out.getPixel32(x, y), source.getPixel32(sx, sy))
                    << "turn " << c.turn << " at " << x << "," << y;
            }
        }
    }
}

// Each output centre is taken back to where it lies in the source: on a
// ramp of one level a pixel, output pixel x at a quarter shows the level at
// source position 4x + 1.5, turned or not.
TEST(Resampler, OutputCentresSampleTheSourceWhereTheyLie) {
    BitmapData ramp(256, 8, false, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 256; ++x) ramp.setPixel32(x, y, 0xFF000000u | std::uint32_t(x));
    }
    const BitmapData flat = resampled(ramp, 0, 0.25, {64, 2});
    const BitmapData turned = resampled(ramp, 90, 0.25, {2, 64});
    for (int i = 0; i < 64; ++i) {
        const double expected = 4 * i + 1.5;
        EXPECT_LE(std::abs(channel(flat.getPixel32(i, 1), 0) - expected), 1.0) << i;
        // Turned clockwise, the ramp runs down the picture.
        EXPECT_LE(std::abs(channel(turned.getPixel32(0, i), 0) - expected), 1.0) << i;
    }
}

TEST(Resampler, TransparentPartsComeOutOverBlack) {
    const BitmapData halfRed(4, 4, true, 0x80FF0000);
    const BitmapData out = resampled(halfRed, 0, 0.5, {2, 2});
    EXPECT_FALSE(out.transparent());
    EXPECT_EQ(channel(out.getPixel32(1, 1), 24), 255);
    EXPECT_NEAR(channel(out.getPixel32(1, 1), 16), 128, 1);
    EXPECT_EQ(channel(out.getPixel32(1, 1), 8), 0);
}

TEST(Resampler, RefusesOtherTurnsScalesAndEmptyOutputs) {
    const BitmapData source(4, 4, false, 0xFF336699);
    const struct {
        int turn;
        double scale;
        Resampler::Size out;
    } cases[] = {{45, 1, {4, 4}}, {0, 0, {4, 4}}, {0, -1, {4, 4}}, {90, 1, {0, 4}}};
    for (const auto& c : cases) {
        try {
            Resampler(source, c.turn, c.scale, c.out, 4, 4);
            ADD_FAILURE() << "turn " << c.turn << " scale " << c.scale;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("raster::Resampler::Resampler: ", 0), 0u)
                << e.what();
        }
    }
}
