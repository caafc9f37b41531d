#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "gpu/image/IFxProcessor.h"
#include "raster/BitmapData.h"

namespace fxtest {

// Colour channels 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A few levels of 255: what 8-bit storage between passes may cost.
constexpr double TOLERANCE = 3.0 / 255.0;

// The source texture holds 5-6-5 colour, which cannot carry most levels
// exactly. Tests therefore upload black-and-white pictures and let a first
// pass turn black into `black` and white into `white` at 8 bits.
struct Levels {
    Rgb black;
    Rgb white;
};

// A picture whose pixel (x, y) is white where `white(x, y)`, else black.
raster::BitmapData pattern(int width, int height, const std::function<bool(int, int)>& white);
inline raster::BitmapData flat(int width, int height) {
    return pattern(width, height, [](int, int) { return false; });
}

// Runs `picture` through the pipeline with `effect` as its chain (after the
// levels pass when given) and reads the result back.
raster::BitmapData render(const IFxProcessorPtr& effect, const raster::BitmapData& picture,
                          const std::optional<Levels>& levels = std::nullopt);

Rgb colourAt(const raster::BitmapData& bitmap, int x, int y);

inline void expectColour(const Rgb& actual, const Rgb& expected, double tolerance = TOLERANCE) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << "red of " << actual << ", wanted " << expected;
    EXPECT_NEAR(actual.g, expected.g, tolerance)
        << "green of " << actual << ", wanted " << expected;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << "blue of " << actual << ", wanted " << expected;
}

inline Rgb grey(double value) {
    return {value, value, value};
}

}  // namespace fxtest
