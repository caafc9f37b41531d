/*
 * Fills a grey plane from a bitmap and equalises its histogram, on memory that the caller supplies
 * through setup(), which has to come first. Both operations split the rows through forBands(),
 * whose bands never share a row, so they write pixels without locking. Equalising takes two such
 * passes, with a serial step between them that turns the counts into a lookup table.
 */
#include "haar/GreyPlane.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"
#include "runtime/WorkerPool.h"

namespace haar {

// Keeps the pointer without owning it; rows follow each other with no padding, so width * height
// bytes must stay valid there.
void GreyPlane::setup(std::uint8_t* at, int width, int height) {
    at_ = at;
    width_ = width;
    height_ = height;
}

void GreyPlane::fillFromPixels(const raster::BitmapData& source) {
    if (source.width() != width_ || source.height() != height_) {
        throw std::invalid_argument("haar::GreyPlane::fillFromPixels: source size differs");
    }
    const std::size_t w = std::size_t(width_);
    forBands([&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* line = source.scanLine(y);
            std::uint8_t* out = at_ + std::size_t(y) * w;
            for (std::size_t x = 0; x < w; ++x) out[x] = std::uint8_t(line[x] & 0xFF);
        }
    });
}

void GreyPlane::equalise(std::uint8_t* counters) {
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    // An empty plane would make the scale below divide by zero.
    if (n == 0) return;
    // Every band counts its own rows; the counts are then added up in the
    // counters, which come out the same whatever the bands.
    const std::size_t w = std::size_t(width_);
    const std::size_t bands = bandCount();
    std::vector<std::array<std::uint32_t, 256>> counts(bands);
    forBands([&](int top, int bottom) {
        // A band's top is a multiple of ROWS_PER_BAND, so the division gives its index: top 32
        // uses slot 2.
        std::array<std::uint32_t, 256>& mine = counts[std::size_t(top / ROWS_PER_BAND)];
        mine.fill(0);
        const std::uint8_t* end = at_ + std::size_t(bottom) * w;
        for (const std::uint8_t* p = at_ + std::size_t(top) * w; p != end; ++p) ++mine[*p];
    });
    for (int v = 0; v < 256; ++v) {
        std::uint32_t total = 0;
        for (const auto& band : counts) total += band[std::size_t(v)];
        store32(counters + 4 * v, total);
    }
    std::uint8_t lut[256];
    const double scale = 255.0 / double(n);
    std::uint64_t cumulative = 0;
    for (int v = 0; v < 256; ++v) {
        cumulative += load32(counters + 4 * v);
        // For pixels 10, 10, 20, 30 the scale is 63.75, and the values become 128, 191 and 255.
        lut[v] = std::uint8_t(int(double(cumulative) * scale + 0.5));
    }
    lut[0] = 0;
    forBands([&](int top, int bottom) {
        std::uint8_t* end = at_ + std::size_t(bottom) * w;
        for (std::uint8_t* p = at_ + std::size_t(top) * w; p != end; ++p) *p = lut[*p];
    });
}

std::size_t GreyPlane::bandCount() const {
    // Rounds up, so a last partial band counts: 40 rows make 3 bands, the third covering rows 32
    // to 39.
    return std::size_t((height_ + ROWS_PER_BAND - 1) / ROWS_PER_BAND);
}

// Bands of rows on the worker pool, each given its first row and the row
// after its last.
void GreyPlane::forBands(const std::function<void(int, int)>& work) const {
    const std::size_t bands = bandCount();
    const std::size_t threads = runtime::WorkerPool::threadsFor(
        bands, std::size_t(ROWS_PER_BAND) * std::size_t(width_), PIXELS_PER_THREAD);
    runtime::WorkerPool::run(bands, threads, [&](std::size_t band) {
        const int top = int(band) * ROWS_PER_BAND;
        work(top, std::min(top + ROWS_PER_BAND, height_));
    });
}

}  // namespace haar
