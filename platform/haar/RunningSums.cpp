#include "haar/RunningSums.h"

#include <algorithm>

#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"
#include "runtime/WorkerPool.h"

namespace haar {

namespace {

constexpr std::size_t SUM_PIXELS_PER_THREAD = 20000;
// Bands of rows per thread: enough that a thread held up by others leaves
// its share to them, few enough that joining the bands, one after the
// other, stays short.
constexpr std::size_t BANDS_PER_THREAD = 3;

}  // namespace

std::size_t RunningSums::areaSize(int width, int height) {
    return WorkMemory::powerOfTwoAtLeast(12 * planeEntries(width, height));
}

std::size_t RunningSums::planeEntries(int width, int height) {
    return (std::size_t(width) + 1) * (std::size_t(height) + 1);
}

void RunningSums::setup(std::uint8_t* area, int width, int height) {
    area_ = area;
    width_ = width;
    height_ = height;
    keepSplits({});
}

void RunningSums::keepSplits(const std::array<bool, MAX_SPLIT + 1>& wanted) {
    std::size_t entries = 0;
    for (int k = 2; k <= MAX_SPLIT; ++k) {
        splitAt_[k].reset();
        if (!wanted[std::size_t(k)]) continue;
        splitAt_[k] = entries;
        entries += std::size_t(height_ + 1) * std::size_t(k) * splitPart(k);
    }
    splitSums_.reset(entries ? new std::uint32_t[entries] : nullptr);
}

std::uint32_t RunningSums::splitPart(int step) const {
    return std::uint32_t((width_ + 1 + step - 1) / step);
}

const std::uint8_t* RunningSums::split(int step) const {
    if (step < 2 || step > MAX_SPLIT || !splitAt_[step]) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(splitSums_.get() + *splitAt_[step]);
}

void RunningSums::build(const raster::BitmapData& map, const std::uint8_t* edges) {
    const int w = width_, h = height_;
    const std::size_t stride = this->stride();
    const std::size_t entries = planeEntries(w, h);
    std::uint8_t* grey = area_;
    std::uint8_t* square = area_ + 4 * entries;
    std::uint8_t* edge = area_ + 8 * entries;
    // Rows 1 to h go in bands, a few for every thread. First every band but
    // the last sums its own pixels, which gives the row that the band adds
    // to those below it; these rows are added up band after band. Then each
    // band writes its rows: a row gets the sums along the pixel row above it
    // plus the row before it, for the band's first row the sums of the bands
    // above. Each entry of the planes is written once, and the sums wrap the
    // same way in any order of adding, so they come out as in one walk down
    // the map.
    const std::size_t threads =
        runtime::WorkerPool::threadsFor(std::size_t(h), stride, SUM_PIXELS_PER_THREAD);
    const std::size_t bandRows =
        (std::size_t(h) + BANDS_PER_THREAD * threads - 1) / (BANDS_PER_THREAD * threads);
    const std::size_t bands = (std::size_t(h) + bandRows - 1) / bandRows;
    auto firstRow = [&](std::size_t band) { return 1 + band * bandRows; };
    auto lastRow = [&](std::size_t band) {
        return std::min<std::size_t>(std::size_t(h), (band + 1) * bandRows);
    };
    // The three quantities of the pixels of map row y - 1, x from 1.
    struct Pixels {
        const std::uint32_t* grey;
        const std::uint8_t* edges;
    };
    auto pixelsAbove = [&](std::size_t y) {
        return Pixels{map.scanLine(int(y) - 1), edges + 4 * (y - 1) * std::size_t(w)};
    };
    // Per band, three rows of stride entries: the sums of every band above.
    // Each band's are cleared by the thread that first writes them; those of
    // the first band, above which there is nothing, here.
    const std::unique_ptr<std::uint32_t[]> above(new std::uint32_t[bands * 3 * stride]);
    auto aboveBand = [&](std::size_t band, int plane) {
        return above.get() + (band * 3 + std::size_t(plane)) * stride;
    };
    std::fill_n(aboveBand(0, 0), 3 * stride, 0);
    if (bands > 1) {
        runtime::WorkerPool::run(bands - 1, threads, [&](std::size_t band) {
            // The band's column totals, then their sums along the row, into
            // the entry of the band below.
            std::fill_n(aboveBand(band + 1, 0), 3 * stride, 0);
            std::uint32_t* const g = aboveBand(band + 1, 0);
            std::uint32_t* const q = aboveBand(band + 1, 1);
            std::uint32_t* const e = aboveBand(band + 1, 2);
            for (std::size_t y = firstRow(band); y <= lastRow(band); ++y) {
                const Pixels p = pixelsAbove(y);
                for (int x = 1; x <= w; ++x) {
                    const std::uint32_t v = p.grey[x - 1] & 0xFF;
                    g[x] += v;
                    q[x] += v * v;
                    e[x] += p.edges[4 * std::size_t(x - 1)];
                }
            }
            for (std::size_t x = 2; x < stride; ++x) {
                g[x] += g[x - 1];
                q[x] += q[x - 1];
                e[x] += e[x - 1];
            }
        });
        for (std::size_t band = 2; band < bands; ++band) {
            for (int plane = 0; plane < 3; ++plane) {
                std::uint32_t* const target = aboveBand(band, plane);
                const std::uint32_t* const source = aboveBand(band - 1, plane);
                for (std::size_t x = 1; x < stride; ++x) target[x] += source[x];
            }
        }
    }
    // A row of grey sums, once written, split for every step that needs it.
    auto splitRow = [&](std::size_t y) {
        const std::uint8_t* const from = grey + 4 * y * stride;
        for (int k = 2; k <= MAX_SPLIT; ++k) {
            if (!splitAt_[k]) continue;
            const std::size_t part = splitPart(k);
            std::uint32_t* const to = splitSums_.get() + *splitAt_[k] + y * std::size_t(k) * part;
            for (std::size_t r = 0; r < std::size_t(k); ++r) {
                std::uint32_t* const into = to + r * part;
                for (std::size_t j = 0, x = r; x < stride; ++j, x += std::size_t(k)) {
                    into[j] = load32(from + 4 * x);
                }
            }
        }
    };
    runtime::WorkerPool::run(bands, threads, [&](std::size_t band) {
        if (band == 0) {
            for (std::uint8_t* plane : {grey, square, edge}) std::fill_n(plane, 4 * stride, 0);
            splitRow(0);
        }
        for (std::size_t y = firstRow(band); y <= lastRow(band); ++y) {
            const std::size_t row = y * stride;
            const Pixels p = pixelsAbove(y);
            // The entries above this row: the row before, or for the band's
            // first row the sums of the bands above.
            const bool first = y == firstRow(band);
            auto before = [&](const std::uint8_t* plane, int index) {
                return first ? reinterpret_cast<const std::uint8_t*>(aboveBand(band, index))
                             : plane + 4 * (row - stride);
            };
            const std::uint8_t* const aboveGrey = before(grey, 0);
            const std::uint8_t* const aboveSquare = before(square, 1);
            const std::uint8_t* const aboveEdge = before(edge, 2);
            std::uint32_t g = 0, q = 0, e = 0;
            store32(grey + 4 * row, 0);
            store32(square + 4 * row, 0);
            store32(edge + 4 * row, 0);
            for (int x = 1; x <= w; ++x) {
                const std::uint32_t v = p.grey[x - 1] & 0xFF;
                g += v;
                q += v * v;
                // Only the low 8 bits of an edge value count.
                e += p.edges[4 * std::size_t(x - 1)];
                const std::size_t at = 4 * std::size_t(x);
                store32(grey + 4 * row + at, g + load32(aboveGrey + at));
                store32(square + 4 * row + at, q + load32(aboveSquare + at));
                store32(edge + 4 * row + at, e + load32(aboveEdge + at));
            }
            splitRow(y);
        }
    });
}

}  // namespace haar
