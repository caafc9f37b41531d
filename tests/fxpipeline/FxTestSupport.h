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

namespace fxtest {

using testing_support::channelDistance;
using testing_support::expectQuadrants;
using testing_support::quadrants;

inline std::uint32_t rgb(double r, double g, double b) {
    auto level = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | level(r) << 16 | level(g) << 8 | level(b);
}

// Runs `image` through `processors` the way the editor does: back buffer of
// the image size, init with the image size as view, upload, add, clear,
// render, remove, dispose.
inline raster::BitmapData render(gpu::Context3D& ctx, const raster::BitmapData& image,
                                 std::initializer_list<IFxProcessorPtr> processors) {
    ctx.configureBackBuffer(image.width(), image.height(), 0, false);
    ctx.setRenderToBackBuffer();
    FxPipeline pipeline;
    pipeline.init(&ctx, 0, false, image.width(), image.height(), image.width(), image.height());
    pipeline.uploadBitmap(image);
    for (const auto& p : processors) pipeline.addProcessor(p);
    ctx.clear(0, 0, 0, 1);
    raster::BitmapData out(image.width(), image.height(), false, 0xFF000000);
    pipeline.renderToBitmapData(out);
    pipeline.removeAllProcessors();
    pipeline.dispose();
    return out;
}

}  // namespace fxtest
