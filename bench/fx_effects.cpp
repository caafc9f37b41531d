// Each of the seven effect chains over the editor's 320 by 240 picture and a
// 960 by 960 export, one full render per iteration as the editor runs it:
// upload, add the chain, render, read back, remove the chain.
//
// Run under a display (xvfb-run -a) with LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe.

#include <benchmark/benchmark.h>

#include <QImage>
#include <iostream>
#include <memory>
#include <string>

#include "BenchContext.h"
#include "BenchMain.h"
#include "ext/FxProcessors.h"
#include "gpu/Context3D.h"
#include "gpu/image/FxPipeline.h"
#include "raster/BitmapData.h"

namespace {

gpu::Context3D* context() {
    static std::unique_ptr<gpu::Context3D> ctx = makeContext("fx_effects");
    return ctx.get();
}

raster::BitmapData picture(int width, int height) {
    static const QImage photo(QString(QUORVEL_TEST_FIXTURES) + "/chelsea.png");
    return raster::BitmapData(
        photo.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
}

void EffectChain(benchmark::State& state) {
    gpu::Context3D* ctx = context();
    if (!ctx) {
        state.SkipWithError("no GPU context");
        return;
    }
    const int id = int(state.range(0));
    const int width = int(state.range(1)), height = int(state.range(2));
    const raster::BitmapData photo = picture(width, height);
    raster::BitmapData result(width, height, false, 0xFF000000);
    FxProcessors table;
    FxPipeline pipeline;
    pipeline.init(ctx, 0, false, width, height, width, height);
    ctx->configureBackBuffer(width, height, 0, false);
    const auto renderOnce = [&] {
        pipeline.uploadBitmap(photo);
        pipeline.addProcessor(table.getImgProc(id));
        ctx->clear(0, 0, 0, 1);
        pipeline.renderToBitmapData(result);
        pipeline.removeAllProcessors();
    };
    // The first render builds the programs and textures.
    renderOnce();
    for (auto _ : state) {
        renderOnce();
        benchmark::DoNotOptimize(result.scanLine(0));
    }
    pipeline.dispose();
    table.dispose();
}

void Sizes(benchmark::internal::Benchmark* bench) {
    for (int id = 0; id < FxProcessors::EFFECT_COUNT; ++id) {
        bench->Args({id, 320, 240});
        bench->Args({id, 960, 960});
    }
    bench->ArgNames({"effect", "width", "height"});
}

BENCHMARK(EffectChain)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

QUORVEL_BENCHMARK_MAIN()
