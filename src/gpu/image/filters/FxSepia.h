#pragma once

#include "gpu/image/filters/FxColorMatrix.h"

// Sepia: the BT.601 luma weights times 1.2 for red, 1.0 for green and 0.8 for
// blue.
class FxSepia final : public FxColorMatrix {
  public:
    FxSepia();
    IFxProcessorPtr clone() const override { return std::make_shared<FxSepia>(); }
    std::string toString() const override { return "Sepia Filter"; }
};
