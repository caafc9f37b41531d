// Re-warping faces as the editor does on every step of the strength slider:
// a new renderer per face, one warp each. Target: one 343 by 448 warp well
// under 1 ms, so that four faces fit inside one 60 Hz frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchMain.h"
#include "BezierSurface/BezierSurface.h"
#include "BezierSurface/WarpData.h"
#include "raster/BitmapData.h"

namespace {

raster::BitmapData crop(int width, int height) {
    raster::BitmapData bitmap(width, height, false, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, (x * 2654435761u) ^ (y * 40503u));
    return bitmap;
}

void BM_WarpHero(benchmark::State& state) {
    const raster::BitmapData face = crop(343, 448);
    const WarpData presets;
    const Warp hero = presets.getWarpData(1);
    for (auto _ : state) {
        BezierSurface surface(face, nullptr);
        surface.warp(hero, 1);
        benchmark::DoNotOptimize(surface.bitmapData()->scanLine(0));
    }
}
BENCHMARK(BM_WarpHero)->Unit(benchmark::kMicrosecond);

void BM_WarpFourFaces(benchmark::State& state) {
    const std::vector<raster::BitmapData> faces = {crop(343, 448), crop(290, 380), crop(236, 308),
                                                   crop(180, 236)};
    const int presetIds[] = {1, 3, 7, 13};
    // The editor keeps the renderers of the picture on screen until the next
    // rebuild replaces them.
    std::vector<BezierSurface> shown;
    for (auto _ : state) {
        const WarpData presets;  // one per rebuild
        std::vector<BezierSurface> rebuilt;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            rebuilt.emplace_back(faces[i], nullptr);
            rebuilt.back().warp(presets.getWarpData(presetIds[i]), 1.3);
            benchmark::DoNotOptimize(rebuilt.back().bitmapData()->scanLine(0));
        }
        shown = std::move(rebuilt);
    }
}
BENCHMARK(BM_WarpFourFaces)->Unit(benchmark::kMicrosecond);

}  // namespace

QUORVEL_BENCHMARK_MAIN()
