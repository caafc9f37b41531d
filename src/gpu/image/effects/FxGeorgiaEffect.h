#pragma once

#include <array>

#include "gpu/image/FxFilter.h"

// A tinted look: shadows lifted and blue-tinged, a little more contrast,
// highlights turned cream.
class FxGeorgiaEffect final : public FxFilter {
  public:
    FxGeorgiaEffect();

    void activate() override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Georgia Filter"; }

  private:
    // 0.2362, k, 0.5, 1; 0.87, 33/255, 0.439, 143/255; 250/255, 220/255,
    // 175/255, 0.
    std::array<float, 12> _params{};
};
