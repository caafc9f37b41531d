#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "gpu/image/FxPipeline.h"
#include "raster/BitmapData.h"
#include "support/GpuTestContext.h"

namespace fxtest {

// Largest difference of the four channels, in levels of 255.
inline int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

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

// Four distinct quadrants, so a flip or a mirror shows.
inline raster::BitmapData quadrants(int w, int h) {
    raster::BitmapData bitmap(w, h, false, 0xFF000000);
    bitmap.fillRect({0, 0, w / 2.0, h / 2.0}, 0xFFFF0000);
    bitmap.fillRect({w / 2.0, 0, w - w / 2.0, h / 2.0}, 0xFF00FF00);
    bitmap.fillRect({0, h / 2.0, w / 2.0, h - h / 2.0}, 0xFF0000FF);
    bitmap.fillRect({w / 2.0, h / 2.0, w - w / 2.0, h - h / 2.0}, 0xFFFFFFFF);
    return bitmap;
}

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

}  // namespace fxtest
