#pragma once

#include <cstdint>

#include "display/DisplayObjectContainer.h"

namespace display {

// The root of the display tree: its size in points is the logical stage,
// its colour fills the back buffer before each frame. Touches that hit no
// child land on the stage itself.
class Stage : public DisplayObjectContainer {
  public:
    Stage(int width, int height, std::uint32_t color = 0x000000);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Sends "resize" with the new size as a raster::Point when it changes.
    void setSize(int width, int height);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF, changed(); }

    // Sends "enterFrame" with the elapsed seconds to every listening object.
    void advanceTime(double seconds);

    DisplayObject* hitTest(raster::Point local) override;

  private:
    int width_;
    int height_;
    std::uint32_t color_;
};

}  // namespace display
