#pragma once

#include <array>

#include "gpu/image/FxBlurCombine.h"

// Sharpening: each pixel moves away from its blurred neighbourhood by
// `intensity` times their difference, rgb = O + (O - B) * intensity.
// Owns the blur of its input.
class FxUnsharpMask : public FxBlurCombine {
  public:
    explicit FxUnsharpMask(double blurSize = 1, double intensity = 0.2);

    double intensity() const { return _intensity; }
    void setIntensity(double value);
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Unsharp Mask Filter"; }

  protected:
    std::span<const float> combineConstants() const override { return _params; }

  private:
    double _intensity = 0;
    // intensity, 0, 0, 0.
    std::array<float, 4> _params{};
};
