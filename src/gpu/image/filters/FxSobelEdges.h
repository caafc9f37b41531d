#pragma once

#include <array>

#include "gpu/image/FxTwoPassFilter.h"

// Edge map: pass 1 turns the image grey, pass 2 runs the 3 by 3 Sobel kernels
// over the grey image and maps the gradient magnitude m through the
// threshold t: black where m <= t, white where m >= 1, (m - t) / (1 - t)
// between.
class FxSobelEdges : public FxTwoPassFilter {
  public:
    explicit FxSobelEdges(double threshold = 0.1);

    double threshold() const { return _threshold; }
    void setThreshold(double value);

    void setup(gpu::Context3D* context, int textureWidth, int textureHeight) override;
    void activate() override;
    void activateSecondPass() override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Sobel Edges Filter"; }

  private:
    double _threshold;
    std::array<float, 4> _greyWeights{0.2125f, 0.7154f, 0.0721f, 0.0f};
    // 1/W, 0, 0, 1/H; 1/W, 1/H, 1/W, -1/H; 2, t, 1/(1 - t), 0.
    std::array<float, 12> _edgeParams{};
};
