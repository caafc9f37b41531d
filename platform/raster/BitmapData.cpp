#include "raster/BitmapData.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace raster {

namespace {

void checkSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > BitmapData::MAX_SIDE ||
        height > BitmapData::MAX_SIDE || std::int64_t(width) * height > BitmapData::MAX_PIXELS) {
        throw std::invalid_argument("BitmapData: invalid size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
}

// std::lround (halves away from zero) without the library call, which
// dominated applyColorMatrix; exact for every |v| below 2^52, and beyond that
// the result is clamped to a channel anyway.
inline long roundHalfAway(double v) {
    if (!(std::abs(v) < 4503599627370496.0)) return v > 0 ? 1L << 30 : -(1L << 30);
    const long whole = long(v);
    const double rest = v - double(whole);
    // Arithmetic rather than branches: the halves fall at random per pixel.
    return whole + long(rest >= 0.5) - long(rest <= -0.5);
}

QImage::Format formatFor(bool transparent) {
    return transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fill)
    : BitmapData(width, height, transparent, Unfilled{}) {
    image_.fill(transparent ? fill : (fill | 0xFF000000u));
}

BitmapData::BitmapData(int width, int height, bool transparent, Unfilled)
    : transparent_(transparent) {
    checkSize(width, height);
    image_ = QImage(width, height, formatFor(transparent));
    if (image_.isNull()) throw std::bad_alloc();
}

BitmapData::BitmapData(const QImage& image, bool transparent) : transparent_(transparent) {
    checkSize(image.width(), image.height());
    image_ = image.convertToFormat(formatFor(transparent));
    if (image_.isNull()) throw std::bad_alloc();
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    const std::uint32_t value = scanLine(y)[x];
    return transparent_ ? value : (value | 0xFF000000u);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    scanLine(y)[x] = transparent_ ? argb : (argb | 0xFF000000u);
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint32_t& pixel = scanLine(y)[x];
    pixel = (pixel & 0xFF000000u) | (rgb & 0xFFFFFFu);
    if (!transparent_) pixel |= 0xFF000000u;
}

void BitmapData::fillRect(const Rect& area, std::uint32_t argb) {
    const Rect clipped = Rect{std::floor(area.x), std::floor(area.y), std::floor(area.width),
                              std::floor(area.height)}
                             .intersection(rect());
    if (clipped.isEmpty()) return;
    const std::uint32_t value = transparent_ ? argb : (argb | 0xFF000000u);
    const int x0 = int(clipped.x), x1 = int(clipped.right());
    for (int y = int(clipped.y); y < int(clipped.bottom()); ++y) {
        std::fill(scanLine(y) + x0, scanLine(y) + x1, value);
    }
}

void BitmapData::fillRows(std::uint32_t argb, int firstRow, int rowCount) {
    if (disposed()) return;
    const int top = std::max(firstRow, 0);
    const int bottom = int(std::min<long>(long(firstRow) + rowCount, height()));
    const std::uint32_t value = transparent_ ? argb : (argb | 0xFF000000u);
    for (int y = top; y < bottom; ++y) std::fill_n(rowForUpdate(y), width(), value);
}

void BitmapData::copyPixels(const BitmapData& source, const Rect& sourceArea, Point dest) {
    const int sx = int(sourceArea.x), sy = int(sourceArea.y);
    const int dx = int(dest.x), dy = int(dest.y);
    int w = int(sourceArea.width), h = int(sourceArea.height);
    int x0 = 0, y0 = 0;
    // Clip against both bitmaps.
    x0 = std::max({x0, -sx, -dx});
    y0 = std::max({y0, -sy, -dy});
    w = std::min({w, source.width() - sx, width() - dx});
    h = std::min({h, source.height() - sy, height() - dy});
    if (w <= x0 || h <= y0) return;
    for (int y = y0; y < h; ++y) {
        const std::uint32_t* from = source.scanLine(sy + y) + sx;
        std::uint32_t* to = scanLine(dy + y) + dx;
        if (transparent_ || !source.transparent_) {
            std::copy(from + x0, from + w, to + x0);
        } else {
            for (int x = x0; x < w; ++x) to[x] = from[x] | 0xFF000000u;
        }
    }
}

void BitmapData::draw(const BitmapData& source, const Matrix& m, bool smoothing) {
    if (disposed() || source.disposed()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setTransform(QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty));
    painter.drawImage(0, 0, source.image_);
}

void BitmapData::draw(const BitmapData& source, const Matrix& m, bool smoothing, int firstRow,
                      int rowCount) {
    if (disposed() || source.disposed()) return;
    const int top = std::max(firstRow, 0);
    const int bottom = int(std::min<long>(long(firstRow) + rowCount, height()));
    if (top >= bottom) return;
    // A picture over the band's own rows, drawn into with the matrix moved up
    // by the band's top: each pixel samples the source where it would in the
    // whole picture.
    QImage band(reinterpret_cast<uchar*>(rowForUpdate(top)), width(), bottom - top,
                image_.bytesPerLine(), image_.format());
    QPainter painter(&band);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setTransform(QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty - top));
    painter.drawImage(0, 0, source.image_);
}

void BitmapData::applyColorMatrix(const std::array<float, 20>& m) {
    if (disposed()) return;
    scanLine(0);  // takes the pixels for this bitmap alone, if they are shared
    applyColorMatrix(m, 0, height());
}

// A row to write, without the bookkeeping of QImage::scanLine, which is not
// safe on several threads at once; the pixels must not be shared.
std::uint32_t* BitmapData::rowForUpdate(int y) {
    return reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image_.constScanLine(y)));
}

void BitmapData::applyColorMatrix(const std::array<float, 20>& m, int firstRow, int rowCount) {
    const int top = std::max(firstRow, 0);
    const int bottom = int(std::min<long>(long(firstRow) + rowCount, height()));
    // Every product m[row][k] * level comes from a table, summed in the order
    // written out, so the results are the same to the last bit as computing
    // them. A row equal to an earlier one (the three rows of a grey matrix)
    // reuses its result, and a row that only passes its own channel through
    // (the usual alpha row) copies it.
    std::vector<double> products(4 * 4 * 256);
    int sameAs[4];
    bool passes[4];
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) {
            double* table = &products[std::size_t(row * 4 + k) * 256];
            for (int level = 0; level < 256; ++level) table[level] = m[row * 5 + k] * double(level);
        }
        sameAs[row] = -1;
        for (int earlier = 0; earlier < row && sameAs[row] < 0; ++earlier) {
            if (std::equal(&m[row * 5], &m[row * 5 + 5], &m[earlier * 5])) sameAs[row] = earlier;
        }
        passes[row] = true;
        for (int k = 0; k < 5; ++k)
            passes[row] = passes[row] && m[row * 5 + k] == (k == row ? 1 : 0);
    }
    if (sameAs[1] == 0 && sameAs[2] == 0 && passes[3]) {
        // A grey matrix: one result for all three colours, alpha kept. The
        // same sums as below in a loop without the per-row choices.
        const double* t = products.data();
        const double offset = m[4];
        const std::uint32_t opaque = transparent_ ? 0 : 0xFF000000u;
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* line = rowForUpdate(y);
            for (int x = 0, w = width(); x < w; ++x) {
                const std::uint32_t p = line[x];
                const double v = t[(p >> 16) & 0xFF] + t[256 + ((p >> 8) & 0xFF)] +
                                 t[512 + (p & 0xFF)] + t[768 + (p >> 24)] + offset;
                const std::uint32_t grey = std::uint32_t(std::clamp(roundHalfAway(v), 0L, 255L));
                line[x] = (p & 0xFF000000u) | opaque | grey << 16 | grey << 8 | grey;
            }
        }
        return;
    }
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* line = rowForUpdate(y);
        for (int x = 0; x < width(); ++x) {
            const std::uint32_t p = line[x];
            const std::uint32_t in[4] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24};
            int out[4] = {};
            for (int row = 0; row < 4; ++row) {
                if (passes[row]) {
                    out[row] = int(in[row]);
                } else if (sameAs[row] >= 0) {
                    out[row] = out[sameAs[row]];
                } else {
                    const double* t = &products[std::size_t(row) * 4 * 256];
                    const double v = t[in[0]] + t[256 + in[1]] + t[512 + in[2]] + t[768 + in[3]] +
                                     m[row * 5 + 4];
                    out[row] = int(std::clamp(roundHalfAway(v), 0L, 255L));
                }
            }
            if (!transparent_) out[3] = 255;
            line[x] = (std::uint32_t(out[3]) << 24) | (std::uint32_t(out[0]) << 16) |
                      (std::uint32_t(out[1]) << 8) | std::uint32_t(out[2]);
        }
    }
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    if (disposed()) return std::make_shared<BitmapData>(*this);
    return std::make_shared<BitmapData>(image_.copy(), transparent_);
}

void BitmapData::dispose() {
    image_ = QImage();
}

}  // namespace raster
