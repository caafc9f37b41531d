#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

#include "raster/Geometry.h"

namespace raster {

// A raster picture of 32-bit pixels, 0xAARRGGBB, colours not premultiplied.
// An opaque bitmap (transparent() false) keeps every alpha at 0xFF.
//
// Pixels live in a QImage, so that decoding, encoding and smoothed drawing go
// through Qt, while the per-pixel work of the app reads scan lines directly.
class BitmapData {
  public:
    // Largest side and largest pixel count a bitmap may have; bigger sizes
    // are refused with std::invalid_argument.
    static constexpr int MAX_SIDE = 16384;
    static constexpr std::int64_t MAX_PIXELS = 64ll * 1024 * 1024;

    BitmapData(int width, int height, bool transparent = true, std::uint32_t fill = 0xFFFFFFFF);
    // A bitmap whose pixels the caller sets, every one, with fillRows()
    // before any is read: for one that is filled band by band on several
    // threads.
    struct Unfilled {};
    BitmapData(int width, int height, bool transparent, Unfilled);
    // Takes the picture over (converted to this class's pixel layout).
    explicit BitmapData(const QImage& image, bool transparent = true);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool transparent() const { return transparent_; }
    Rect rect() const { return {0, 0, double(width()), double(height())}; }

    std::uint32_t getPixel32(int x, int y) const;
    // The colour without alpha, 0xRRGGBB.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    void setPixel(int x, int y, std::uint32_t rgb);

    std::uint32_t* scanLine(int y) { return reinterpret_cast<std::uint32_t*>(image_.scanLine(y)); }
    const std::uint32_t* scanLine(int y) const {
        return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
    }

    // Sets every pixel of `area` (clipped to the bitmap) to `argb`.
    void fillRect(const Rect& area, std::uint32_t argb);
    // Sets every pixel of rows firstRow .. firstRow + rowCount - 1 to `argb`,
    // on several threads at once under the same rule as applyColorMatrix's.
    void fillRows(std::uint32_t argb, int firstRow, int rowCount);
    // Copies the pixels of `source` under `sourceArea` to `dest` unchanged,
    // without blending; what falls outside either bitmap is left out.
    void copyPixels(const BitmapData& source, const Rect& sourceArea, Point dest);
    // Draws `source` through `matrix` with source-over blending, bilinear
    // filtering when `smoothing`.
    void draw(const BitmapData& source, const Matrix& matrix = {}, bool smoothing = false);
    // The same for rows firstRow .. firstRow + rowCount - 1 only, with every
    // pixel the same as the whole draw gives it. Parts of one bitmap may be
    // drawn on several threads at once under the same rule as below.
    void draw(const BitmapData& source, const Matrix& matrix, bool smoothing, int firstRow,
              int rowCount);
    // out = m · (r, g, b, a, 1) per channel, rows of five, offsets in 0..255,
    // rounded to whole levels and limited to 0..255.
    void applyColorMatrix(const std::array<float, 20>& matrix);
    // The same for rows firstRow .. firstRow + rowCount - 1 only. Parts of
    // one bitmap may be done on several threads at once when its pixels are
    // its own: scanLine() (or any other change) was called on it before.
    void applyColorMatrix(const std::array<float, 20>& matrix, int firstRow, int rowCount);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels; the bitmap is then 0 by 0. Safe to repeat.
    void dispose();
    bool disposed() const { return image_.isNull(); }

    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

  private:
    std::uint32_t* rowForUpdate(int y);

    QImage image_;
    bool transparent_;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace raster
