#pragma once

#include "raster/BitmapData.h"

namespace raster {

// One bilinear resampling of a picture through a quarter turn and a scale
// into an opaque picture: a photo's upright turn and its fit in a single
// pass over its pixels, rather than a turned copy that is scaled afterwards.
//
// Each output pixel's centre is taken back through the scale and the turn
// into the source, where the four nearest pixels are blended (edges
// extended), as a smoothed draw of the turned picture samples it. At a scale
// of 1 every centre lands on a source centre, so a quarter turn moves pixels
// whole. Transparent parts of the source come out over black.
class Resampler {
  public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    // `turn`: 0, 90, 180 or 270 degrees clockwise (-90 and -180 too);
    // `scale`: output pixels per source pixel; `out`: the output's size, which
    // the caller works out by its own rule (the fit's, say), so that a
    // rounding here cannot make it a pixel short. `extentWidth` by
    // `extentHeight` is the part of the source that holds the picture, in
    // source pixels: less than its size where a reduced decode rounded its
    // last column and row up (an eighth of 1923 rows is 240.375 of 241).
    // Throws std::invalid_argument for another turn, a scale that is not
    // positive or an empty output.
    Resampler(const BitmapData& source, int turn, double scale, Size out, double extentWidth,
              double extentHeight);

    // Writes rows firstRow .. firstRow + rowCount - 1 of `out` (opaque, of
    // the output size given). Bands of one output may be written on several threads
    // at once when its pixels are its own (scanLine() was called on it).
    void run(BitmapData& out, int firstRow, int rowCount) const;

    // The size a width by height picture takes when it is scaled down,
    // never up, to fit inside maxW by maxH: each side times
    // min(1, maxW / width, maxH / height) in double precision, truncated,
    // at least a pixel.
    static Size fitSize(int width, int height, int maxW, int maxH);
    // That scale: min(1, maxW / width, maxH / height).
    static double fitScale(int width, int height, int maxW, int maxH);

  private:
    const BitmapData& source_;
    Size out_;
    // Source position, in pixel centres with 32 fractional bits, of output
    // pixel (0, 0) and its steps along an output row and down a column.
    long long originX_ = 0, originY_ = 0;
    long long stepXAlongRow_ = 0, stepYAlongRow_ = 0;
    long long stepXDownColumn_ = 0, stepYDownColumn_ = 0;
};

}  // namespace raster
