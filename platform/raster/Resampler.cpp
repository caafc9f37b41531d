#include "raster/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace raster {

namespace {

// Positions carry 32 fractional bits: a step rounded to that is off by less
// than a millionth of a pixel after a whole row.
constexpr int FRACTION_BITS = 32;

long long fixedPoint(double v) {
    return std::llround(std::ldexp(v, FRACTION_BITS));
}

int wholePart(long long position) {
    return int(position >> FRACTION_BITS);
}

// The fraction's top 8 bits: the blend weight, 0 to 255 of 256.
std::uint32_t weight(long long position) {
    return std::uint32_t(position >> (FRACTION_BITS - 8)) & 0xFF;
}

std::uint32_t premultiplied(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    std::uint32_t rb = (p & 0xFF00FF) * a + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    std::uint32_t g = (p & 0x00FF00) * a + 0x8000;
    g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
    return (a << 24) | rb | g;
}

// `a` moved towards `b` by w / 256, two channels at a time in 16-bit lanes
// (a channel times at most 256 stays within its lane).
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const std::uint32_t ag = (((a >> 8) & 0xFF00FF) * iw + ((b >> 8) & 0xFF00FF) * w) & 0xFF00FF00;
    return rb | ag;
}

// The two neighbours of a position along one axis, edges extended, and the
// weight of the second.
struct Pair {
    int first, second;
    std::uint32_t w;
};

Pair pairAt(long long position, int size) {
    const int whole = wholePart(position);
    return {std::clamp(whole, 0, size - 1), std::clamp(whole + 1, 0, size - 1), weight(position)};
}

template <bool Premultiply>
std::uint32_t tap(std::uint32_t p) {
    if constexpr (Premultiply) {
        return premultiplied(p);
    } else {
        return p;
    }
}

// A row of output walking along source rows (no turn, or a half turn).
template <bool Premultiply>
void acrossRows(const std::uint32_t* above, const std::uint32_t* below, std::uint32_t wy,
                long long x, long long stepX, int sourceWidth, std::uint32_t* out, int count) {
    for (int i = 0; i < count; ++i, x += stepX) {
        const Pair px = pairAt(x, sourceWidth);
        const std::uint32_t top =
            blend(tap<Premultiply>(above[px.first]), tap<Premultiply>(above[px.second]), px.w);
        const std::uint32_t bottom =
            blend(tap<Premultiply>(below[px.first]), tap<Premultiply>(below[px.second]), px.w);
        out[i] = 0xFF000000u | blend(top, bottom, wy);
    }
}

// A row of output walking down source columns (a quarter turn).
template <bool Premultiply>
void downColumns(const std::uint32_t* pixels, std::ptrdiff_t stride, const Pair& px, long long y,
                 long long stepY, int sourceHeight, std::uint32_t* out, int count) {
    for (int i = 0; i < count; ++i, y += stepY) {
        const Pair py = pairAt(y, sourceHeight);
        const std::uint32_t* above = pixels + py.first * stride;
        const std::uint32_t* below = pixels + py.second * stride;
        const std::uint32_t top =
            blend(tap<Premultiply>(above[px.first]), tap<Premultiply>(above[px.second]), px.w);
        const std::uint32_t bottom =
            blend(tap<Premultiply>(below[px.first]), tap<Premultiply>(below[px.second]), px.w);
        out[i] = 0xFF000000u | blend(top, bottom, py.w);
    }
}

}  // namespace

double Resampler::fitScale(int width, int height, int maxW, int maxH) {
    return std::min({1.0, double(maxW) / width, double(maxH) / height});
}

Resampler::Size Resampler::fitSize(int width, int height, int maxW, int maxH) {
    const double s = fitScale(width, height, maxW, maxH);
    return {std::max(1, int(width * s)), std::max(1, int(height * s))};
}

Resampler::Resampler(const BitmapData& source, int turn, double scale, Size out, double extentWidth,
                     double extentHeight)
    : source_(source), out_(out) {
    if (!(scale > 0) || out.width <= 0 || out.height <= 0) {
        throw std::invalid_argument("raster::Resampler::Resampler: empty output or scale " +
                                    std::to_string(scale));
    }
    const double step = 1 / scale;
    // The first output centre, half an output pixel in, seen from either
    // edge of the extent; source centres sit half a pixel in as well.
    const double nearEdge = 0.5 * step - 0.5;
    const double farEdgeX = extentWidth - 0.5 * step - 0.5;
    const double farEdgeY = extentHeight - 0.5 * step - 0.5;
    double ox, oy, ax = 0, ay = 0, dx = 0, dy = 0;
    switch (turn) {
        case 0:
            ox = nearEdge, oy = nearEdge, ax = step, dy = step;
            break;
        case 90:
        case -270:
            ox = nearEdge, oy = farEdgeY, ay = -step, dx = step;
            break;
        case 180:
        case -180:
            ox = farEdgeX, oy = farEdgeY, ax = -step, dy = -step;
            break;
        case 270:
        case -90:
            ox = farEdgeX, oy = nearEdge, ay = step, dx = -step;
            break;
        default:
            throw std::invalid_argument("raster::Resampler::Resampler: cannot turn by " +
                                        std::to_string(turn) + " degrees");
    }
    originX_ = fixedPoint(ox), originY_ = fixedPoint(oy);
    stepXAlongRow_ = fixedPoint(ax), stepYAlongRow_ = fixedPoint(ay);
    stepXDownColumn_ = fixedPoint(dx), stepYDownColumn_ = fixedPoint(dy);
}

void Resampler::run(BitmapData& out, int firstRow, int rowCount) const {
    if (out.disposed() || source_.disposed()) return;
    const int top = std::max(firstRow, 0);
    const int bottom = std::min(firstRow + rowCount, out_.height);
    const int width = std::min(out_.width, out.width());
    const int sourceWidth = source_.width(), sourceHeight = source_.height();
    const std::uint32_t* pixels = source_.scanLine(0);
    const std::ptrdiff_t stride = source_.image().bytesPerLine() / 4;
    const bool premultiply = source_.transparent();
    for (int y = top; y < bottom; ++y) {
        // Written through the read-only row: the writable one updates the
        // picture's bookkeeping, which is not safe on several threads.
        auto* row = const_cast<std::uint32_t*>(std::as_const(out).scanLine(y));
        const long long x = originX_ + y * stepXDownColumn_;
        const long long yy = originY_ + y * stepYDownColumn_;
        if (stepYAlongRow_ == 0) {
            const Pair py = pairAt(yy, sourceHeight);
            const std::uint32_t* above = pixels + py.first * stride;
            const std::uint32_t* below = pixels + py.second * stride;
            if (premultiply) {
                acrossRows<true>(above, below, py.w, x, stepXAlongRow_, sourceWidth, row, width);
            } else {
                acrossRows<false>(above, below, py.w, x, stepXAlongRow_, sourceWidth, row, width);
            }
        } else {
            const Pair px = pairAt(x, sourceWidth);
            if (premultiply) {
                downColumns<true>(pixels, stride, px, yy, stepYAlongRow_, sourceHeight, row, width);
            } else {
                downColumns<false>(pixels, stride, px, yy, stepYAlongRow_, sourceHeight, row,
                                   width);
            }
        }
    }
}

}  // namespace raster
