#pragma once

#include <array>

#include "gpu/image/FxBlurCombine.h"

// Local contrast: each pixel is pushed away from its blurred neighbourhood
// around mid-grey, and its colour saturated by `saturation`. Owns the blur of
// its input.
class FxHDREffect final : public FxBlurCombine {
  public:
    explicit FxHDREffect(double saturation = 1.3, double blurSize = 7);

    double saturation() const { return _saturation; }
    void setSaturation(double value);
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "HDR Filter"; }

  protected:
    std::span<const float> combineConstants() const override { return _params; }

  private:
    double _saturation = 0;
    // 0.2125, 0.7154, 0.0721, 1; saturation, 0.5, 0, 0.
    std::array<float, 8> _params{0.2125f, 0.7154f, 0.0721f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f};
};
