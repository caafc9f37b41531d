#pragma once

#include <array>

#include "gpu/image/FxFilter.h"

// Black and white with more bite: the grey value laid over itself in overlay
// fashion, so darks get darker and lights lighter.
class FxAnselEffect final : public FxFilter {
  public:
    FxAnselEffect();

    void activate() override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Ansel Effect"; }

  private:
    std::array<float, 8> _params{0.3f, 0.59f, 0.11f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f};
};
