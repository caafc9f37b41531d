#pragma once

#include <array>

#include "gpu/image/FxFilter.h"

// Grey by the weights 0.2125 red, 0.7154 green, 0.0721 blue; alpha kept.
class FxGrayscale final : public FxFilter {
  public:
    FxGrayscale();
    void activate() override;
    IFxProcessorPtr clone() const override { return std::make_shared<FxGrayscale>(); }
    std::string toString() const override { return "Grayscale Filter"; }

  protected:
    std::array<float, 4> _params{0.2125f, 0.7154f, 0.0721f, 0};
};
