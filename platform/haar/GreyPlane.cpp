#include "haar/GreyPlane.h"

#include <stdexcept>

#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"

namespace haar {

void GreyPlane::setup(std::uint8_t* at, int width, int height) {
    at_ = at;
    width_ = width;
    height_ = height;
}

void GreyPlane::fillFromPixels(const raster::BitmapData& source) {
    if (source.width() != width_ || source.height() != height_) {
        throw std::invalid_argument("haar::GreyPlane::fillFromPixels: source size differs");
    }
    std::uint8_t* out = at_;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* line = source.scanLine(y);
        for (int x = 0; x < width_; ++x) *out++ = std::uint8_t(line[x] & 0xFF);
    }
}

void GreyPlane::equalise(std::uint8_t* counters) {
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    if (n == 0) return;
    for (int v = 0; v < 256; ++v) store32(counters + 4 * v, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* counter = counters + 4 * at_[i];
        store32(counter, load32(counter) + 1);
    }
    std::uint8_t lut[256];
    const double scale = 255.0 / double(n);
    std::uint64_t cumulative = 0;
    for (int v = 0; v < 256; ++v) {
        cumulative += load32(counters + 4 * v);
        lut[v] = std::uint8_t(int(double(cumulative) * scale + 0.5));
    }
    lut[0] = 0;
    for (std::size_t i = 0; i < n; ++i) at_[i] = lut[at_[i]];
}

}  // namespace haar
