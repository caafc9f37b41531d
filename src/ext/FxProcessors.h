#pragma once

#include <array>

#include "gpu/image/IFxProcessor.h"
#include "raster/BitmapData.h"

class FxPipeline;

namespace display {
class Display;
}

// The table of the app's seven photo effects, one processor (a single effect
// or a group) per effect id 0 to 6, in the order of the effect strip. Making
// the table takes no GPU context: each chain gets its programs and textures
// when a pipeline first sets it up.
class FxProcessors final {
  public:
    static constexpr int EFFECT_COUNT = 7;
    // The effect the app shows as the colour negative of its chain's output,
    // in the editor's preview and in the export alike.
    static constexpr int NEGATIVE_EFFECT = 6;

    FxProcessors();

    // The chain for effect id 0 to 6, the same object at every call. Throws
    // std::out_of_range for any other id.
    IFxProcessorPtr getImgProc(int id) const;
    // Effect `id` over the picture last uploaded into `pipeline`, as the app
    // shows it and exports it: the chain run on the back buffer, which
    // `display` lends at the pipeline's image size (its view size) for the
    // run and takes back afterwards, read into a new opaque bitmap of that
    // size; for NEGATIVE_EFFECT, the colour negative of that. The chain is
    // out of the pipeline again when this returns, or throws, and stays set
    // up for later runs. Throws std::out_of_range for an id outside 0 to 6,
    // before anything is drawn.
    raster::BitmapDataPtr render(int id, FxPipeline& pipeline, display::Display& display) const;
    // Disposes every chain in id order; safe after a pipeline has already
    // disposed a chain, and safe to repeat.
    void dispose();

  private:
    std::array<IFxProcessorPtr, EFFECT_COUNT> _processors;
};
