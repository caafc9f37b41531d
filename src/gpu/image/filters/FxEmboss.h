#pragma once

#include <array>

#include "gpu/image/filters/Fx3x3Convolution.h"

// Emboss: the convolution (-2i, -i, 0, -i, 1, i, 0, i, 2i). The weights sum
// to 1, so flat areas keep their colour; brightness changes along the
// diagonal from top left to bottom right are amplified.
class FxEmboss final : public Fx3x3Convolution {
  public:
    explicit FxEmboss(double intensity);

    double intensity() const { return _intensity; }
    void setIntensity(double value);

    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Emboss Filter"; }

    static std::array<float, 9> kernel(double intensity);

  protected:
    double _intensity;
};
