#pragma once

#include <array>

#include "gpu/image/FxFilter.h"

// The pipeline's final pass: copies its input into the current render target
// through a 2D transform: the quad is rotated, then scaled on the view's
// axes, then moved (x and y in clip-space units).
class FxToScreen final : public FxFilter {
  public:
    FxToScreen();

    void transformImage(double x, double y, double scaleX, double scaleY, double rotationSin,
                        double rotationCos);
    void activate() override;

  protected:
    // x, y, scaleX, scaleY, rotationSin, rotationCos, 0, 0.
    std::array<float, 8> _params{0, 0, 1, 1, 0, 1, 0, 0};
};
