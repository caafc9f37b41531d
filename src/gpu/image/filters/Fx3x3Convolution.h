#pragma once

#include <array>
#include <span>
#include <string>

#include "gpu/image/FxFilter.h"

// A 3 by 3 convolution over all four channels. The kernel is given row by
// row: m0 m1 m2 the row above, m3 m4 m5 the pixel's own row, m6 m7 m8 the row
// below, each row left to right; offsets are whole texels of the setup size.
class Fx3x3Convolution : public FxFilter {
  public:
    // Takes the first 9 numbers; fewer raise std::invalid_argument.
    explicit Fx3x3Convolution(std::span<const float> convolutionMatrix);

    void setConvolutionMatrix(std::span<const float> matrix);
    void setup(gpu::Context3D* context, int textureWidth, int textureHeight) override;
    void activate() override;

    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Emboss Filter"; }

  protected:
    // Three kernel rows (fourth number unused), then (1/W, 0, 0, 1/H) and
    // (1/W, 1/H, 1/W, -1/H).
    std::array<float, 20> _fragmentParams{};
    std::array<float, 9> _inputMatrix{};
    double _invW = 0;
    double _invH = 0;
};
