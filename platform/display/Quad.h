#pragma once

#include <array>
#include <cstdint>

#include "display/DisplayObject.h"

namespace display {

// A flat rectangle with one colour per corner, blended across it.
// Corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
class Quad : public DisplayObject {
  public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb);
    std::uint32_t vertexColor(int corner) const;
    void setVertexColor(int corner, std::uint32_t rgb);

    void render(Painter& painter, double parentAlpha) override;

  protected:
    raster::Rect localBounds() const override { return {0, 0, width_, height_}; }

  private:
    double width_;
    double height_;
    std::array<std::uint32_t, 4> colors_;
};

}  // namespace display
