#include "support/PipelineRender.h"

#include "gpu/image/FxPipeline.h"

namespace testing_support {

void renderThroughPipeline(gpu::Context3D& ctx, const raster::BitmapData& image,
                           std::initializer_list<IFxProcessorPtr> processors,
                           raster::BitmapData& out) {
    const int width = image.width(), height = image.height();
    ctx.configureBackBuffer(width, height, 0, false);
    ctx.setRenderToBackBuffer();
    FxPipeline pipeline;
    pipeline.init(&ctx, 0, false, width, height, width, height);
    pipeline.uploadBitmap(image);
    for (const auto& p : processors) pipeline.addProcessor(p);
    ctx.clear(0, 0, 0, 1);
    pipeline.renderToBitmapData(out);
    pipeline.removeAllProcessors();
    pipeline.dispose();
}

raster::BitmapData renderThroughPipeline(gpu::Context3D& ctx, const raster::BitmapData& image,
                                         std::initializer_list<IFxProcessorPtr> processors) {
    raster::BitmapData out(image.width(), image.height(), false, 0xFF000000);
    renderThroughPipeline(ctx, image, processors, out);
    return out;
}

}  // namespace testing_support
