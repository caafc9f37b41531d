#pragma once

#include <array>

#include "gpu/image/FxFilter.h"

// Darkens toward the edges: a pixel keeps its colour up to the distance
// `start` from the texture centre, turns black from `end` on, and eases
// smoothly between. Distances are in texture coordinates of the pipeline's
// power-of-two texture.
class FxVignette final : public FxFilter {
  public:
    explicit FxVignette(double start = 0.3, double end = 0.75);

    double start() const { return _start; }
    void setStart(double value);
    double end() const { return _end; }
    void setEnd(double value);

    void activate() override;
    IFxProcessorPtr clone() const override;
    std::string toString() const override { return "Vignette Filter"; }

  private:
    void updateFactor();

    double _start;
    double _end;
    // start, end, 0.5, 0.5; 1/(start - end), 2, 3, 0.
    std::array<float, 8> _params{};
};
