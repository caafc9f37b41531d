/*
 * Splits a face's four photo rectangles into a whole-pixel box and copies relative to that box's
 * corner.
 */
#include "morph/FaceData.h"

#include <cmath>

namespace {

// Nearest whole number, halves upward.
int rounded(double v) {
    // 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(v + 0.5));
}

}  // namespace

FaceData::FaceData(const Rects& faceR, raster::BitmapDataPtr crop)
    : x_(std::int32_t(faceR[0].x)),
      y_(std::int32_t(faceR[0].y)),
      width_(std::int32_t(faceR[0].width)),
      height_(std::int32_t(faceR[0].height)),
      crop_(std::move(crop)),
      gloRects_(faceR) {
    for (std::size_t i = 0; i < faceR.size(); ++i) {
        const raster::Rect& r = faceR[i];
        // Offsets are taken from the truncated corner: with the box at x 10.7, x_ is 10, and an
        // eye at 30.4 lands at 20.
        locRects_[i] = {rounded(r.x - x_), rounded(r.y - y_), rounded(r.width), rounded(r.height)};
    }
}
