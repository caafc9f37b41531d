#pragma once

#include <initializer_list>

#include "gpu/Context3D.h"
#include "gpu/image/IFxProcessor.h"
#include "raster/BitmapData.h"

namespace testing_support {

// Runs `image` through `processors` the way the editor does: back buffer of
// the image size, a pipeline initialised with the image size as its view,
// upload, add, clear, render into `out`, remove, dispose. The processors are
// taken out of the chain before the pipeline goes, so the caller may use them
// again. The back buffer keeps the image size.
void renderThroughPipeline(gpu::Context3D& ctx, const raster::BitmapData& image,
                           std::initializer_list<IFxProcessorPtr> processors,
                           raster::BitmapData& out);

// The same into a new opaque bitmap of the image size.
raster::BitmapData renderThroughPipeline(gpu::Context3D& ctx, const raster::BitmapData& image,
                                         std::initializer_list<IFxProcessorPtr> processors);

}  // namespace testing_support
