/*
 * Collects bitmap tools that work on the CPU, pixel by pixel through scan lines or by drawing one
 * bitmap into another. Two pieces of state are shared by the whole program: the filter queue,
 * which init fills and preprocessImage runs, and the image that the constructor stores and
 * fitWindow scales. copySprite and fitImageProportionally first capture their object through the
 * current display, so they need one with a GPU context. removeColor chains the helpers: it marks a
 * mask, softens its edge with a glow and merges it with the source colours. changeColor writes
 * into the bitmap it is given.
 */
#include "graphics/ImgManip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "display/Display.h"
#include "display/DisplayObject.h"
#include "raster/Resampler.h"

namespace {

using raster::BitmapData;
using raster::Matrix;
using raster::Rect;

// A filter of the queue works on one colour plane (one byte per pixel).
struct Plane {
    int width;
    int height;
    std::vector<std::uint8_t> values;
};
using PlaneFilter = std::function<void(Plane&)>;

// One queue for the whole program, created on the first call. Filters are appended by init and
// stay in it from then on.
std::vector<PlaneFilter>& filterQueue() {
    static std::vector<PlaneFilter> queue;
    return queue;
}

// Empty until the first ImgManip is constructed. Each later construction replaces the image for
// every user of the class, not just for its own object.
ImgManip::Bitmap& classImage() {
    static ImgManip::Bitmap image;
    return image;
}

constexpr std::uint32_t OPAQUE = 0xFF000000u;

std::uint32_t channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

// Expects each part in 0..255; a larger value would spill into the channel above it.
std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

// Adds 32 and stops at 255, so 100 becomes 132 and 240 becomes 255. The table is captured by copy
// because the filter outlives this call.
PlaneFilter brightnessFilter() {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[v] = std::uint8_t(std::min(255, v + 32));
    return [table](Plane& plane) {
        for (std::uint8_t& v : plane.values) v = table[v];
    };
}

// Moves each value away from the plane's mean by a factor of 1.2: with a mean of 100, 150 becomes
// 160 and 50 becomes 40. The clamp must come before the cast, since a negative or too large double
// has no valid byte value.
PlaneFilter contrastFilter() {
    return [](Plane& plane) {
        // Without pixels the mean below would divide by zero.
        if (plane.values.empty()) return;
        std::uint64_t sum = 0;
        for (std::uint8_t v : plane.values) sum += v;
        // The division is done in integers, so the mean is cut to a whole number.
        const double mean = double(sum / plane.values.size());
        for (std::uint8_t& v : plane.values) {
            v = std::uint8_t(std::clamp(1.2 * (v - mean) + mean, 0.0, 255.0));
        }
    };
}

PlaneFilter sharpenFilter() {
    return [](Plane& plane) {
        const int w = plane.width, h = plane.height;
        // The results overwrite the plane in place, so the samples come from a copy. Otherwise the
        // neighbours above and to the left would already be sharpened when they are read.
        const std::vector<std::uint8_t> in = plane.values;
        // Edges extended: samples beyond the border repeat the border.
        auto at = [&](int x, int y) {
            return double(in[std::size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]);
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The weights 10 and four times -2 add up to 2, while the divisor is 2.1, so a
                // flat area darkens slightly: 210 becomes 200.
                const double sum =
                    10 * at(x, y) - 2 * (at(x, y - 1) + at(x - 1, y) + at(x + 1, y) + at(x, y + 1));
                plane.values[std::size_t(y) * w + x] =
                    std::uint8_t(std::clamp(sum / 2.1, 0.0, 255.0));
            }
        }
    };
}

// Box blur of a coverage map, `passes` times, over a box `size` pixels wide
// in both directions. Pixels beyond the border count as `outside`.
std::vector<float> boxBlur(std::vector<float> map, int w, int h, int size, int passes,
                           float outside) {
    // A size below 1 would divide by zero or worse; a box of 1 leaves the map as it is.
    size = std::max(1, size);
    int before = 0, after = 0;
    std::vector<float> line;
    // Blurs one row or column in place with a sliding sum. The samples are first copied into a
    // line padded with `outside` at both ends, so the loop needs no border tests and does not read
    // values it has already overwritten. The stride is 1 along a row and w down a column.
    auto blurLine = [&](float* start, int count, int stride) {
        line.assign(std::size_t(count) + size, outside);
        for (int i = 0; i < count; ++i) line[std::size_t(i) + before] = start[i * stride];
        float sum = 0;
        // Primes the sum with all but the last entry of the first box. Each step then adds the
        // entry coming in and drops the one going out, so the cost per pixel does not grow with
        // the box size.
        for (int i = 0; i < size - 1; ++i) sum += line[i];
        for (int i = 0; i < count; ++i) {
            sum += line[std::size_t(i) + before + after];
            start[i * stride] = sum / float(size);
            sum -= line[i];
        }
    };
    for (int pass = 0; pass < passes; ++pass) {
        // An even box has no centre; alternating its lean keeps the spread
        // symmetric over the passes.
        before = pass % 2 ? size - 1 - size / 2 : size / 2;
        // Both sides and the centre add up to size: with size 4, even passes take 2 before and 1
        // after, odd passes 1 before and 2 after.
        after = size - 1 - before;
        // Rows first, then columns over the row averages: together they equal an average over the
        // whole square box.
        for (int y = 0; y < h; ++y) blurLine(&map[std::size_t(y) * w], w, 1);
        for (int x = 0; x < w; ++x) blurLine(&map[x], h, w);
    }
    return map;
}

// A glow of colour 0x00FF00 round the opaque parts of `mask`, outside them
// (behind the mask) or inside them (over the mask, its alpha kept).
void glow(BitmapData& mask, bool inner, int blur, int strength, int quality) {
    // Works in three steps: take a coverage from the alpha, blur it, then blend the glow colour
    // into the mask by the blurred amount. The coverage is complete before the mask is written, so
    // reading and writing do not mix.
    const int w = mask.width(), h = mask.height();
    std::vector<float> coverage(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* line = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float a = float(line[x] >> 24) / 255.0f;
            // An inner glow creeps in from the transparent side, so it is the inverted alpha that
            // gets blurred.
            coverage[std::size_t(y) * w + x] = inner ? 1.0f - a : a;
        }
    }
    // The quality is the number of blur passes, held to 1..15. The area beyond the bitmap counts
    // as transparent in both modes, which is 1 in the inverted coverage and 0 in the plain one, so
    // an inner glow also starts at the bitmap's own border.
    const std::vector<float> spread =
        boxBlur(std::move(coverage), w, h, blur, std::clamp(quality, 1, 15), inner ? 1.0f : 0.0f);
    const float glowRGB[3] = {0, 255, 0};
    for (int y = 0; y < h; ++y) {
        std::uint32_t* line = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The strength multiplies before the clamp: with 3, a spread of 0.2 becomes 0.6, and a
            // third or more is full glow.
            const float g =
                std::clamp(spread[std::size_t(y) * w + x] * float(strength), 0.0f, 1.0f);
            const std::uint32_t p = line[x];
            const float a = float(p >> 24) / 255.0f;
            const float in[3] = {float(channel(p, 16)), float(channel(p, 8)), float(channel(p, 0))};
            float out[3];
            float outA;
            if (inner) {
                outA = a;
                for (int c = 0; c < 3; ++c) out[c] = glowRGB[c] * g + in[c] * (1 - g);
            } else {
                // The mask lies over the glow. Colours are stored without alpha multiplied in, so
                // the weighted sum is divided by the new alpha: with a and g both 0.5, outA is
                // 0.75 and a red of 255 becomes 170. Where outA is 0 there is nothing to divide
                // by, and the colour is black.
                outA = a + g * (1 - a);
                for (int c = 0; c < 3; ++c) {
                    out[c] = outA > 0 ? (in[c] * a + glowRGB[c] * g * (1 - a)) / outA : 0;
                }
            }
            line[x] = (std::uint32_t(std::lround(outA * 255)) << 24) |
                      rgb(std::uint32_t(std::lround(out[0])), std::uint32_t(std::lround(out[1])),
                          std::uint32_t(std::lround(out[2])));
        }
    }
}

// Source colours with the alpha of the source times the mask's alpha,
// written into the mask.
void copyThroughAlpha(const BitmapData& source, BitmapData& mask) {
    // Loops over the mask's size, so the source must be at least as large. Alpha is read from the
    // mask before the same pixel is overwritten.
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint32_t* from = source.scanLine(y);
        std::uint32_t* to = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            // Pixels of a bitmap without transparency count as fully opaque, whatever their top
            // byte holds.
            const std::uint32_t a = source.transparent() ? (from[x] >> 24) : 255;
            // Adding 127 rounds the division to the nearest value: 200 times 200 gives 157, where
            // plain integer division would give 156.
            const std::uint32_t alpha = (a * (to[x] >> 24) + 127) / 255;
            to[x] = (alpha << 24) | (from[x] & 0xFFFFFF);
        }
    }
}

// `object` drawn through the display's GPU context at its own origin, one
// pixel a unit of its own space, into a new transparent width by height
// bitmap; transparent black where it shows nothing.
BitmapData drawnObject(display::DisplayObject& object, int width, int height, const char* where) {
    display::Display* display = display::Display::current();
    // Checked before the sizes: a missing display is a matter of program state, hence logic_error,
    // while a bad size is an invalid argument. `where` names the calling method in both messages.
    if (!display || !display->context()) {
        throw std::logic_error(std::string(where) + ": no display to draw with");
    }
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument(std::string(where) + ": the object is less than a pixel");
    }
    BitmapData capture(width, height, true, 0);
    display->drawToBitmapData(object, {}, capture);
    return capture;
}

}  // namespace

ImgManip::ImgManip(Bitmap image) {
    classImage() = std::move(image);
}

ImgManip::Bitmap ImgManip::fit(const BitmapData& image, std::int32_t maxW, std::int32_t maxH) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) throw std::invalid_argument("ImgManip::fit: empty image");
    // A very thin photo keeps at least one pixel on its short side.
    const double s = raster::Resampler::fitScale(w, h, maxW, maxH);
    const raster::Resampler::Size out = raster::Resampler::fitSize(w, h, maxW, maxH);
    // The result has no alpha, so translucent parts of the image blend with the black fill.
    auto result = std::make_shared<BitmapData>(out.width, out.height, false, OPAQUE);
    result->draw(image, Matrix::scaling(s, s), true);
    return result;
}

ImgManip::Bitmap ImgManip::invert(const BitmapData& bd) {
    auto result = std::make_shared<BitmapData>(bd.width(), bd.height(), false, OPAQUE);
    for (int y = 0; y < bd.height(); ++y) {
        const std::uint32_t* from = bd.scanLine(y);
        std::uint32_t* to = result->scanLine(y);
        // Flipping the 24 colour bits turns each channel v into 255 - v: 0x102030 becomes
        // 0xEFDFCF. The source alpha is masked off and the result is opaque.
        for (int x = 0; x < bd.width(); ++x) to[x] = OPAQUE | (~from[x] & 0xFFFFFF);
    }
    return result;
}

// The order matters: contrast takes its mean from the brightened values, and sharpening works on
// the contrasted ones. Each call appends all three again, so one call gives one round of them.
void ImgManip::init() {
    filterQueue().push_back(brightnessFilter());
    filterQueue().push_back(contrastFilter());
    filterQueue().push_back(sharpenFilter());
}

ImgManip::Bitmap ImgManip::preprocessImage(BitmapData& bd) {
    const int w = bd.width(), h = bd.height();
    // Each channel gets its own plane, so the contrast filter uses a separate mean for red, green
    // and blue. The input bitmap is only read, its alpha is dropped, and with an empty queue the
    // result is an opaque copy.
    std::array<Plane, 3> planes;
    for (Plane& plane : planes) plane = {w, h, std::vector<std::uint8_t>(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* line = bd.scanLine(y);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The shift runs 16, 8, 0 for c = 0, 1, 2, so the planes hold red, green and blue
                // in the order in which they are packed again below.
                planes[c].values[std::size_t(y) * w + x] =
                    std::uint8_t(channel(line[x], 16 - 8 * c));
            }
        }
    }
    for (const PlaneFilter& filter : filterQueue()) {
        for (Plane& plane : planes) filter(plane);
    }
    auto result = std::make_shared<BitmapData>(w, h, false, OPAQUE);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* line = result->scanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            line[x] = OPAQUE | rgb(planes[0].values[i], planes[1].values[i], planes[2].values[i]);
        }
    }
    return result;
}

ImgManip::Bitmap ImgManip::binaryImage(const BitmapData& bd) {
    auto result = std::make_shared<BitmapData>(bd.width(), bd.height(), false, OPAQUE);
    for (int y = 0; y < bd.height(); ++y) {
        const std::uint32_t* from = bd.scanLine(y);
        std::uint32_t* to = result->scanLine(y);
        for (int x = 0; x < bd.width(); ++x) {
            // The weights add up to 1, so grey stays within 0..255 and 128 splits it in the
            // middle. Pure green gives about 182 and turns white, pure red about 54 and turns
            // black.
            const double grey = 0.2125 * channel(from[x], 16) + 0.7154 * channel(from[x], 8) +
                                0.0721 * channel(from[x], 0);
            to[x] = grey >= 128 ? 0xFFFFFFFFu : OPAQUE;
        }
    }
    return result;
}

ImgManip::Bitmap ImgManip::copySprite(display::DisplayObject& sprite) {
    // Fractions are cut off, so a width of 10.7 gives 10 columns. An object less than one pixel
    // wide or high makes drawnObject throw.
    const int w = int(sprite.width()), h = int(sprite.height());
    const BitmapData capture = drawnObject(sprite, w, h, "ImgManip::copySprite");
    // Over transparent white, source-over keeps any pixel the object covers
    // and leaves the white where it covers nothing.
    auto result = std::make_shared<BitmapData>(w, h, true, 0x00FFFFFF);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* from = capture.scanLine(y);
        std::uint32_t* to = result->scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (from[x] >> 24) to[x] = from[x];
        }
    }
    return result;
}

std::uint32_t ImgManip::commonRGB(const BitmapData& testBD, const Rect& rect) {
    // Position and size are rounded down separately: x = 1.6 with width 2.6 covers columns 1 and
    // 2. The intersection then keeps the loops inside the bitmap.
    const Rect area = Rect{std::floor(rect.x), std::floor(rect.y), std::floor(rect.width),
                           std::floor(rect.height)}
                          .intersection(testBD.rect());
    if (area.isEmpty()) throw std::invalid_argument("ImgManip::commonRGB: empty rectangle");
    std::unordered_map<std::uint32_t, std::size_t> counts;
    std::uint32_t best = 0;
    std::size_t bestCount = 0;
    for (int y = int(area.y); y < int(area.bottom()); ++y) {
        for (int x = int(area.x); x < int(area.right()); ++x) {
            // The whole ARGB value is counted, so equal colours with different alpha count as
            // different, and the returned value includes the alpha.
            const std::uint32_t value = testBD.getPixel32(x, y);
            const std::size_t n = ++counts[value];
            // The leader is updated while counting, so no second walk over the map is needed. The
            // strict comparison settles ties: the colour that first reached the top count in
            // reading order stays.
            if (n > bestCount) {
                best = value;
                bestCount = n;
            }
        }
    }
    return best;
}

Matrix ImgManip::fitIntoRect(double w0, double h0, const Rect& rectangle, bool fillRect,
                             const std::string& align) {
    const double rw = rectangle.width, rh = rectangle.height;
    const double sx = rw / w0, sy = rh / h0;
    double s;
    // Compares the proportions to learn which side is the tighter one. For 200 by 100 in a 100 by
    // 100 rectangle, sx is 0.5 and sy is 1: filling takes 1 and lets the sides stick out, fitting
    // takes 0.5 and leaves room above and below. The sizes must not be 0.
    if (w0 / h0 >= rw / rh) {
        s = fillRect ? sy : sx;
    } else {
        s = fillRect ? sx : sy;
    }
    // Positive where the scaled content sticks out, negative where it leaves a gap. Half of it
    // centres the content in both cases: a spareY of -50 gives dy = -25, which moves the content
    // 25 down.
    const double spareX = s * w0 - rw, spareY = s * h0 - rh;
    double dx = spareX / 2, dy = spareY / 2;
    // The two axes are decided apart, so a corner name appears in one x test and one y test. An
    // axis that no test names stays centred, as does everything for an unknown name.
    if (align == "L" || align == "CLOSE_TL" || align == "CLOSE_BL") dx = 0;
    if (align == "R" || align == "CLOSE_TR" || align == "BR") dx = spareX;
    if (align == "T" || align == "CLOSE_TL" || align == "CLOSE_TR") dy = 0;
    if (align == "B" || align == "CLOSE_BL" || align == "BR") dy = spareY;
    return {s, 0, 0, s, rectangle.left() - dx, rectangle.top() - dy};
}

Matrix ImgManip::fitIntoRect(display::DisplayObject& displayObject, const Rect& rectangle,
                             bool fillRect, const std::string& align, bool applyTransform) {
    // Dividing by the scale below recovers the object's unscaled size, which a scale of 0 makes
    // impossible.
    if (displayObject.scaleX() == 0 || displayObject.scaleY() == 0) {
        throw std::invalid_argument("ImgManip::fitIntoRect: the object has a scale of 0");
    }
    const Matrix matrix =
        fitIntoRect(displayObject.width() / displayObject.scaleX(),
                    displayObject.height() / displayObject.scaleY(), rectangle, fillRect, align);
    if (applyTransform) {
        // The matrix holds nothing but a scale and an offset, so pivot and rotation have to be 0
        // for the object to land where the matrix says. Their former values are lost; without
        // applyTransform the object is not changed.
        displayObject.setPivotX(0);
        displayObject.setPivotY(0);
        displayObject.setRotation(0);
        displayObject.setScaleX(matrix.a);
        displayObject.setScaleY(matrix.d);
        displayObject.setPosition(matrix.tx, matrix.ty);
    }
    return matrix;
}

ImgManip::Bitmap ImgManip::fitImageProportionally(display::DisplayObject& object, double width,
                                                  double height, bool center, bool fillBox) {
    const double ow = object.width(), oh = object.height();
    if (ow <= 0 || oh <= 0 || width < 1 || height < 1) {
        throw std::invalid_argument("ImgManip::fitImageProportionally: empty object or box");
    }
    // The larger ratio covers the box, the smaller one stays inside it. The check above keeps both
    // divisors positive.
    const double s =
        fillBox ? std::max(width / ow, height / oh) : std::min(width / ow, height / oh);
    // The object at its own size first, so that the scaling below can honour
    // the smoothing flag on the CPU.
    const Rect own = object.getBounds(&object);
    // The capture runs from the object's origin to its right and bottom edges, rounded up so that
    // a partly covered last pixel is kept.
    const BitmapData capture =
        drawnObject(object, int(std::ceil(own.right())), int(std::ceil(own.bottom())),
                    "ImgManip::fitImageProportionally");
    // Taken when the scaled object is larger than the box on some side, as when filling a box of
    // other proportions. The result then has the size of the box and the rest is cut off. The
    // opaque white fill shows wherever the object is transparent.
    if (ow * s > width || oh * s > height) {
        auto result = std::make_shared<BitmapData>(int(width), int(height), true, 0xFFFFFFFF);
        Matrix matrix = Matrix::scaling(s, s);
        if (center) {
            // Shifts left and up by half the overhang: an object 200 wide after scaling moves by
            // -50 in a box of 100, so both sides lose the same amount.
            matrix = matrix.then(Matrix::translation(-std::abs(width / 2 - ow * s / 2),
                                                     -std::abs(height / 2 - oh * s / 2)));
        }
        result->draw(capture, matrix, true);
        return result;
    }
    // Here the bitmap shrinks to the scaled object instead of keeping the box size. Fractions are
    // cut off, and the lower limit of 1 keeps a very thin object from giving an empty bitmap.
    auto result = std::make_shared<BitmapData>(std::max(1, int(ow * s)), std::max(1, int(oh * s)),
                                               true, 0xFFFFFFFF);
    result->draw(capture, Matrix::scaling(s, s), false);
    return result;
}

std::string ImgManip::displayInHex(std::uint32_t c) {
    // Room for six digits and the closing zero. Each channel is masked to 8 bits and needs exactly
    // two digits, so the text always fits: 0x80FF0A gives "80FF0A".
    char text[7];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(c, 16), channel(c, 8), channel(c, 0));
    return text;
}

ImgManip::Bitmap ImgManip::changeColor(BitmapData& source, std::uint32_t testColor,
                                       std::uint32_t newColor, double threshold) {
    // Computed as double, so a limit below 0 stays negative instead of wrapping round as an
    // unsigned number would.
    const double low = double(testColor) - 100 * threshold;
    const double high = double(testColor) + 100 * threshold;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const double v = source.getPixel(x, y);
            if (v >= low && v <= high) source.setPixel32(x, y, newColor);
        }
    }
    return std::make_shared<BitmapData>(source.width(), source.height(), true, 0);
}

ImgManip::Bitmap ImgManip::removeColor(const BitmapData& source, std::uint32_t testColor,
                                       std::uint32_t newColor, int colorRange,
                                       const std::string& smoothType, int smoothRange,
                                       int smoothStrength) {
    // Checked before any work, so the last branch below can take the inner type for granted.
    if (smoothType != SMOOTH_NONE && smoothType != SMOOTH_INNER && smoothType != SMOOTH_OUTER) {
        throw std::invalid_argument("smooth type [" + smoothType + "] not defined");
    }
    std::array<int, 3> upper, lower;
    for (int c = 0; c < 3; ++c) {
        const int value = int(channel(testColor, 16 - 8 * c));
        // The limits themselves lie outside the range, as the tests below include equality: a
        // channel value of 100 with a range of 10 removes 91 to 109.
        upper[c] = std::min(255, value + colorRange);
        lower[c] = std::max(0, value - colorRange);
    }
    // A pixel is marked when any of the six tests passes: marks of earlier
    // tests survive the later ones, so only colours inside the range on all
    // three channels stay unmarked and are removed.
    auto mask = std::make_shared<BitmapData>(source.width(), source.height(), true, 0);
    for (int y = 0; y < source.height(); ++y) {
        const std::uint32_t* from = source.scanLine(y);
        std::uint32_t* to = mask->scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                const int v = int(channel(from[x], 16 - 8 * c));
                if (v >= upper[c] || v <= lower[c]) {
                    // The alpha of newColor sets how opaque the kept pixels become. Its colour
                    // does not reach the result, since the source colours are copied over it, but
                    // inner smoothing also reads its red.
                    to[x] = newColor;
                    break;
                }
            }
        }
    }
    if (smoothType == SMOOTH_NONE) {
        copyThroughAlpha(source, *mask);
    } else if (smoothType == SMOOTH_OUTER) {
        // The strength is passed twice, as the glow's multiplier and as its number of blur passes.
        // The glow adds alpha just outside the marked area, so some removed pixels next to it come
        // back half transparent.
        glow(*mask, false, smoothRange, smoothStrength, smoothStrength);
        copyThroughAlpha(source, *mask);
    } else {
        // The glow colour has no red, so red drops where the glow creeps in from the edge and can
        // serve as a measure of what is left.
        glow(*mask, true, smoothRange, smoothStrength, smoothStrength);
        // The red of the glowed mask, as an opaque copy shows it (over
        // black), becomes the alpha of the source copied into the mask.
        for (int y = 0; y < mask->height(); ++y) {
            const std::uint32_t* from = source.scanLine(y);
            std::uint32_t* to = mask->scanLine(y);
            for (int x = 0; x < mask->width(); ++x) {
                // Multiplying by the mask's alpha gives the red as seen over black, rounded to
                // nearest. With an opaque white newColor and a glow of 0.6 the red is 102, and for
                // an opaque mask pixel so is the alpha.
                const std::uint32_t alpha = (channel(to[x], 16) * (to[x] >> 24) + 127) / 255;
                to[x] = (alpha << 24) | (from[x] & 0xFFFFFF);
            }
        }
    }
    return mask;
}

ImgManip::Bitmap ImgManip::createThumb(const BitmapData& image, int width, int height,
                                       const std::string& align, bool smooth) {
    auto result = std::make_shared<BitmapData>(width, height, false, OPAQUE);
    // Filling leaves no empty border: the image covers the whole thumb, and align decides which
    // part of the overhang is cut away.
    result->draw(image, fitIntoRect(image.width(), image.height(), result->rect(), true, align),
                 smooth);
    return result;
}

ImgManip::Bitmap ImgManip::fitWindow(const Rect& appsize) {
    const Bitmap& image = classImage();
    // The shared image may never have been set, or may have been disposed since, so both are
    // checked before its size is read.
    if (!image || image->disposed()) throw std::logic_error("ImgManip::fitWindow: no image");
    const double aw = std::trunc(appsize.width), ah = std::trunc(appsize.height);
    const double iw = image->width(), ih = image->height();
    // The smaller ratio lets both sides fit: a 400 by 200 image in a 200 by 200 window gets 0.5
    // and becomes 200 by 100. It is kept in ratio_ beyond this call.
    ratio_ = aw / iw < ah / ih ? aw / iw : ah / ih;
    auto result = std::make_shared<BitmapData>(int(iw * ratio_), int(ih * ratio_), true, 0);
    result->draw(*image, Matrix::scaling(ratio_, ratio_), true);
    return result;
}
