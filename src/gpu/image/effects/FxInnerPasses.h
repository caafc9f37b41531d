#pragma once

#include <vector>

#include "gpu/image/IFxProcessor.h"

// The inner passes a composite effect owns, in creation order: they are set
// up in that order with the composite's own arguments and take the
// composite's two render flags. Which texture each one reads, and when it
// runs, stays with the composite.
class FxInnerPasses {
  public:
    void add(IFxProcessorPtr pass) { _passes.push_back(std::move(pass)); }

    void setup(gpu::Context3D* context, int textureWidth, int textureHeight);
    void setAntiAlias(int value);
    void setEnableDepthAndStencil(bool value);
    // Disposes every pass in creation order; safe to repeat.
    void dispose();

  private:
    std::vector<IFxProcessorPtr> _passes;
};
