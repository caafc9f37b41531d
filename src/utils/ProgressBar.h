#pragma once

#include <memory>

#include "display/Image.h"
#include "display/Quad.h"
#include "display/Sprite.h"

// The loading bar: a translucent black rounded box with a grey gradient bar
// inside that grows to the right as the ratio goes from 0 to 1.
class ProgressBar : public display::Sprite {
  public:
    ProgressBar(int width, int height);

    // The bar's horizontal scale; writing clamps to 0..1.
    double ratio() const { return mBar->scaleX(); }
    void setRatio(double value);

    // Also frees the background's texture.
    void dispose() override;

    std::shared_ptr<display::Image> mBackground;
    std::shared_ptr<display::Quad> mBar;
};
