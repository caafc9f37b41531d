/*
 * Builds a fixed table of effect chains and renders a picture through one of them into a new
 * bitmap. render() borrows the display's back buffer, puts the chain into the caller's pipeline
 * and reads the pixels back, then undoes both steps whether the run succeeds or throws. The chains
 * are shared objects that outlive a run, so a later call with the same id uses the same processor.
 */
#include "ext/FxProcessors.h"

#include <stdexcept>
#include <string>

#include "display/Display.h"
#include "gpu/Context3D.h"
#include "gpu/image/FxFilterGroup.h"
#include "gpu/image/FxPipeline.h"
#include "gpu/image/effects/FxAnselEffect.h"
#include "gpu/image/effects/FxGeorgiaEffect.h"
#include "gpu/image/effects/FxHDREffect.h"
#include "gpu/image/effects/FxSaharaEffect.h"
#include "gpu/image/effects/FxToonEffect.h"
#include "gpu/image/filters/FxEmboss.h"
#include "gpu/image/filters/FxSepia.h"
#include "gpu/image/filters/FxSobelEdges.h"
#include "gpu/image/filters/FxUnsharpMask.h"
#include "gpu/image/filters/FxVignette.h"
#include "graphics/ImgManip.h"
#include "log.h"

namespace {

IFxProcessorPtr group(std::initializer_list<IFxProcessorPtr> members) {
    auto chain = std::make_shared<FxFilterGroup>();
    for (const IFxProcessorPtr& member : members) chain->addProcessor(member);
    return chain;
}

}  // namespace

// The position in this list is the effect id, so reordering entries changes what an id means. The
// last group, at index 6, is the one that NEGATIVE_EFFECT makes render() invert.
FxProcessors::FxProcessors()
    : _processors{
          group({std::make_shared<FxSepia>(), std::make_shared<FxVignette>()}),
          group({std::make_shared<FxAnselEffect>(), std::make_shared<FxUnsharpMask>(3, 0.25),
                 std::make_shared<FxVignette>()}),
          std::make_shared<FxSaharaEffect>(),
          std::make_shared<FxHDREffect>(1.2, 9),
          group({std::make_shared<FxToonEffect>(2, 10, 0.15, 0.15, 0.2, 0.15),
                 std::make_shared<FxGeorgiaEffect>()}),
          std::make_shared<FxEmboss>(1),
          group({std::make_shared<FxGeorgiaEffect>(), std::make_shared<FxSobelEdges>(0.2)}),
      } {}

IFxProcessorPtr FxProcessors::getImgProc(int id) const {
    if (id < 0 || id >= EFFECT_COUNT) {
        throw std::out_of_range("FxProcessors::getImgProc: no effect " + std::to_string(id));
    }
    return _processors[id];
}

raster::BitmapDataPtr FxProcessors::render(int id, FxPipeline& pipeline,
                                           display::Display& display) const {
    // Looked up before the try block, so that a bad id throws while the back buffer and the
    // pipeline are still untouched.
    const IFxProcessorPtr chain = getImgProc(id);
    const int w = static_cast<int>(pipeline.imageWidth());
    const int h = static_cast<int>(pipeline.imageHeight());
    raster::BitmapDataPtr result;
    try {
        display.lendBackBuffer(w, h);
        pipeline.addProcessor(chain);
        display.context()->clear(0, 0, 0, 1);
        result = std::make_shared<raster::BitmapData>(w, h, false, 0xFF000000);
        pipeline.renderToBitmapData(*result);
    } catch (...) {
        // Also reached when lendBackBuffer() itself threw, before the chain was added.
        pipeline.removeAllProcessors();
        // The run's own error is the one the caller hears of.
        try {
            display.restoreBackBuffer();
        } catch (const std::exception& error) {
            log("FxProcessors::render: giving the back buffer back:", error.what());
        }
        throw;
    }
    pipeline.removeAllProcessors();
    display.restoreBackBuffer();
    if (id == NEGATIVE_EFFECT) {
        // The negative is a bitmap of its own; the chain's output is disposed of as soon as it has
        // been read.
        raster::BitmapDataPtr negative = ImgManip::invert(*result);
        result->dispose();
        result = std::move(negative);
    }
    return result;
}

void FxProcessors::dispose() {
    for (const IFxProcessorPtr& chain : _processors) chain->dispose();
}
