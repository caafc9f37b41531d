#pragma once

#include <array>
#include <cstdint>

#include "raster/BitmapData.h"
#include "raster/Geometry.h"

// One face that the face search found: the enlarged face box in whole pixels
// of the working photo, its crop, and the eye and mouth rectangles.
class FaceData {
  public:
    // A rectangle in whole pixels, relative to the box's corner.
    struct BoxRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const BoxRect&) const = default;
    };
    // In photo pixels: 0 the enlarged face box, 1 the person's left eye (on
    // the image's right half), 2 the person's right eye, 3 the mouth.
    using Rects = std::array<raster::Rect, 4>;

    // Takes the crop over; keeps the rectangles as given.
    FaceData(const Rects& faceR, raster::BitmapDataPtr crop);

    std::int32_t x() const { return x_; }
    std::int32_t y() const { return y_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    const raster::BitmapDataPtr& bitmapData() const { return crop_; }

    const Rects& getGloRects() const { return gloRects_; }
    const std::array<BoxRect, 4>& getLocRects() const { return locRects_; }

  private:
    std::int32_t x_, y_, width_, height_;
    raster::BitmapDataPtr crop_;
    Rects gloRects_;
    std::array<BoxRect, 4> locRects_;
};
