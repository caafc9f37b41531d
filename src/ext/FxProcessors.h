#pragma once

#include <array>

#include "gpu/image/IFxProcessor.h"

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
    // Disposes every chain in id order; safe after a pipeline has already
    // disposed a chain, and safe to repeat.
    void dispose();

  private:
    std::array<IFxProcessorPtr, EFFECT_COUNT> _processors;
};
