#pragma once

#include <array>

#include "gpu/image/FxFilter.h"

// Keeps what is brighter than the threshold, stretched back to 0..1:
// x = clamp((x - threshold) / (1 - threshold), 0, 1) on every channel.
class FxBrightPass final : public FxFilter {
  public:
    explicit FxBrightPass(double threshold = 0.75);

    double threshold() const { return _threshold; }
    void setThreshold(double value);

    void activate() override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "BrightPass Filter"; }

  private:
    double _threshold;
    // threshold, 1/(1 - threshold), 0, 0.
    std::array<float, 4> _params{};
};
