// One render of the effect pipeline (upload, chain, read-back) on the
// machine's GL driver (llvmpipe under Xvfb):
//   xvfb-run -a build/bench/fx_pipeline
// The editor's target for a whole chain on its 320x240 picture is one 60 Hz
// frame, 16 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "gpu/Context3D.h"
#include "gpu/image/FxFilterGroup.h"
#include "gpu/image/FxPipeline.h"
#include "gpu/image/filters/FxEmboss.h"
#include "gpu/image/filters/FxGaussianBlur.h"
#include "gpu/image/filters/FxSepia.h"
#include "raster/BitmapData.h"
#include "runtime/MemoryPolicy.h"

namespace {

gpu::Context3D* context() {
    // Kept to process end: Qt cannot release a context from a static
    // destructor.
    static gpu::Context3D* ctx = gpu::Context3D::create(gpu::FeatureLevel::Baseline).release();
    return ctx;
}

// A photo-like picture: smooth gradients with some detail.
raster::BitmapData photo(int w, int h) {
    raster::BitmapData bitmap(w, h, false, 0xFF000000);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = bitmap.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const auto r = std::uint32_t(127 + 120 * std::sin(x * 0.02));
            const auto g = std::uint32_t(127 + 120 * std::cos(y * 0.03));
            const auto b = std::uint32_t((x * 7 + y * 13) & 0xFF);
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return bitmap;
}

// The editor's render: back buffer sized to the image, upload, add, clear,
// render into a bitmap, remove, back buffer restored for the display.
void renderLoop(benchmark::State& state, int w, int h,
                const std::function<IFxProcessorPtr()>& makeChain) {
    gpu::Context3D* ctx = context();
    const raster::BitmapData image = photo(w, h);
    raster::BitmapData out(w, h, false, 0xFF000000);
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, w, h, w, h);
    const IFxProcessorPtr chain = makeChain();
    for (auto _ : state) {
        ctx->configureBackBuffer(w, h, 0, false);
        ctx->setRenderToBackBuffer();
        pipeline.uploadBitmap(image);
        pipeline.addProcessor(chain);
        ctx->clear(0, 0, 0, 1);
        pipeline.renderToBitmapData(out);
        pipeline.removeAllProcessors();
        ctx->configureBackBuffer(640, 480, 0, false);
        benchmark::DoNotOptimize(out.getPixel32(w / 2, h / 2));
    }
    pipeline.dispose();
    chain->dispose();
}

IFxProcessorPtr blur3() {
    return std::make_shared<FxGaussianBlur>(3, 4);
}
IFxProcessorPtr emboss() {
    return std::make_shared<FxEmboss>(1);
}
// A chain of the depth of the editor's composite effects: a look, a
// separable blur and a convolution.
IFxProcessorPtr sepiaBlurEmboss() {
    auto group = std::make_shared<FxFilterGroup>();
    group->addProcessor(std::make_shared<FxSepia>());
    group->addProcessor(std::make_shared<FxGaussianBlur>(3, 4));
    group->addProcessor(std::make_shared<FxEmboss>(1));
    return group;
}

void BM_Photo960_GaussianBlur3(benchmark::State& state) {
    renderLoop(state, 960, 960, blur3);
}
void BM_Photo960_Emboss(benchmark::State& state) {
    renderLoop(state, 960, 960, emboss);
}
void BM_Editor320x240_GaussianBlur3(benchmark::State& state) {
    renderLoop(state, 320, 240, blur3);
}
void BM_Editor320x240_Emboss(benchmark::State& state) {
    renderLoop(state, 320, 240, emboss);
}
void BM_Editor320x240_SepiaBlurEmboss(benchmark::State& state) {
    renderLoop(state, 320, 240, sepiaBlurEmboss);
}

}  // namespace

BENCHMARK(BM_Photo960_GaussianBlur3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo960_Emboss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Editor320x240_GaussianBlur3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Editor320x240_Emboss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Editor320x240_SepiaBlurEmboss)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    runtime::MemoryPolicy::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    try {
        std::printf("GPU: %s\n", context()->driverInfo().c_str());
    } catch (const gpu::GpuError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
