/*
 * Helpers for effect tests: colours built from fractions, the shared image checks under this
 * namespace, and a short way to run a list of processors over a picture.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "gpu/image/FxPipeline.h"
#include "raster/BitmapData.h"
#include "support/GpuTestContext.h"
#include "support/ImageCheck.h"
#include "support/PipelineRender.h"

namespace fxtest {

using testing_support::channelDistance;
using testing_support::expectQuadrants;
using testing_support::quadrants;

// Takes channels from 0 to 1, clamps those outside and rounds to the nearest level: rgb(1, 0.5, 0)
// is 0xFFFF8000, as 127.5 rounds up to 128.
inline std::uint32_t rgb(double r, double g, double b) {
    auto level = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | level(r) << 16 | level(g) << 8 | level(b);
}

// Runs `image` through `processors` the way the editor does.
inline raster::BitmapData render(gpu::Context3D& ctx, const raster::BitmapData& image,
                                 std::initializer_list<IFxProcessorPtr> processors) {
    return testing_support::renderThroughPipeline(ctx, image, processors);
}

}  // namespace fxtest
