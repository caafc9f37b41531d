#pragma once

#include <array>
#include <string>

#include "gpu/image/FxTwoPassFilter.h"

// Separable Gaussian blur: nine taps horizontally, then nine vertically, with
// one program whose constants change between the passes. The step is
// blurSize texels of the setup size, so the blur reaches 4 * blurSize pixels
// of the full-size image to each side whatever the render quality.
class FxGaussianBlur : public FxTwoPassFilter {
  public:
    static constexpr int GAUSSIAN_SAMPLES = 9;

    // quality 1..4 (clamped): full, half, quarter or eighth size per side.
    explicit FxGaussianBlur(double blurSize = 1, int quality = 4);

    void setup(gpu::Context3D* context, int textureWidth, int textureHeight) override;
    void activate() override;
    void activateSecondPass() override;

    double blurSize() const { return _blurSize; }
    void setBlurSize(double value);
    int renderQuality() const { return _renderQuality; }

    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Gaussian Blur Filter"; }

    // The nine unrolled taps, weights taken from fc[1] and fc[2].x in
    // mirrored order, the step and start offset from fc[0].
    static std::string getFragmentCode();

  protected:
    void updateSteps();

    // (start offset x, y, step x, y), five weights, three unused.
    std::array<float, 12> _paramsH{};
    std::array<float, 12> _paramsV{};
    double _invW = 0;
    double _invH = 0;
    double _blurSize = 1;
    std::array<float, GAUSSIAN_SAMPLES> _gaussians{0.05f, 0.09f, 0.12f, 0.15f, 0.18f,
                                                   0.15f, 0.12f, 0.09f, 0.05f};
};
