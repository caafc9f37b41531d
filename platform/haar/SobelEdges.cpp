#include "haar/SobelEdges.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "haar/WorkMemory.h"
#include "runtime/WorkerPool.h"

namespace haar {

namespace {

constexpr int ROWS_PER_CHUNK = 16;
constexpr std::size_t PIXELS_PER_THREAD = 20000;

inline int bin(int gx, int gy) {
    // 309 / 128 and 53 / 128 stand for the tangents of 67.5 and 22.5 degrees.
    // Written without branches: the bins of neighbouring pixels are too
    // irregular for a branch predictor. gy = 0 fails both tests and gives 0;
    // gx = 0 with gy != 0 is steep and gives 1.
    const int ax = std::abs(gx), ay = std::abs(gy);
    const int steep = 128 * ay > 309 * ax;
    const int diagonal = 128 * ay > 53 * ax;
    const int sameSign = (gx ^ gy) >= 0;
    return steep ? 1 : diagonal * (3 - sameSign);
}

}  // namespace

std::size_t SobelEdges::workAreaSize(int width, int height) {
    return WorkMemory::powerOfTwoAtLeast(13 * std::size_t(width) * std::size_t(height));
}

void SobelEdges::setup(std::uint8_t* work, int width, int height) {
    work_ = work;
    width_ = width;
    height_ = height;
}

int SobelEdges::directionBin(int gx, int gy) {
    return bin(gx, gy);
}

void SobelEdges::compute(const std::uint8_t* grey, std::uint8_t* edges) const {
    if (!work_) throw std::logic_error("haar::SobelEdges::compute: not set up");
    const int w = width_, h = height_;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    if (n == 0) return;
    std::uint8_t* gxPlane = work_;
    std::uint8_t* gyPlane = work_ + 4 * n;
    std::uint8_t* magPlane = work_ + 8 * n;
    std::uint8_t* binPlane = work_ + 12 * n;

    // The first and last rows have no gradient; only their magnitudes are
    // read again (as 0) by the suppression below.
    for (int x = 0; x < w; ++x) {
        store32(magPlane + 4 * std::size_t(x), 0);
        store32(magPlane + 4 * (std::size_t(h - 1) * w + x), 0);
    }
    // Per row: the vertical difference A and the vertical sum B of every
    // column, kept in the gradient planes' rows, then the gradients from them.
    auto gradients = [&](int y) {
        const std::uint8_t* up = grey + std::size_t(y - 1) * w;
        const std::uint8_t* mid = grey + std::size_t(y) * w;
        const std::uint8_t* down = grey + std::size_t(y + 1) * w;
        std::uint8_t* diffRow = gyPlane + 4 * std::size_t(y) * w;
        std::uint8_t* sumRow = gxPlane + 4 * std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            storeSigned32(diffRow + 4 * std::size_t(x), int(down[x]) - int(up[x]));
            storeSigned32(sumRow + 4 * std::size_t(x), int(up[x]) + 2 * int(mid[x]) + int(down[x]));
        }
        auto diff = [&](int x) { return loadSigned32(diffRow + 4 * std::size_t(x)); };
        auto sum = [&](int x) { return loadSigned32(sumRow + 4 * std::size_t(x)); };
        std::uint8_t* magRow = magPlane + 4 * std::size_t(y) * w;
        std::uint8_t* binRow = binPlane + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            // At the first and last columns the missing neighbour is the pixel itself.
            const int left = x > 0 ? x - 1 : x;
            const int right = x + 1 < w ? x + 1 : x;
            // >> on a negative int is an arithmetic shift: division by 8 rounded down.
            const int gx = (sum(right) - sum(left)) >> 3;
            const int gy = (diff(left) + 2 * diff(x) + diff(right)) >> 3;
            store32(magRow + 4 * std::size_t(x), std::uint32_t(std::abs(gx) + std::abs(gy)));
            binRow[x] = std::uint8_t(bin(gx, gy));
        }
    };

    for (int x = 0; x < w; ++x) {
        storeSigned32(edges + 4 * std::size_t(x), 0);
        storeSigned32(edges + 4 * (std::size_t(h - 1) * w + x), 0);
    }
    // Neighbours along each bin's direction, as element offsets.
    const std::ptrdiff_t row = w;
    const std::ptrdiff_t along[4][2] = {
        {-1, 1}, {-row, row}, {-row - 1, row + 1}, {-row + 1, row - 1}};
    auto suppress = [&](int y) {
        std::uint8_t* out = edges + 4 * std::size_t(y) * w;
        storeSigned32(out, 0);
        if (w > 1) storeSigned32(out + 4 * std::size_t(w - 1), 0);
        for (int x = 1; x + 1 < w; ++x) {
            const std::ptrdiff_t i = std::ptrdiff_t(y) * w + x;
            const std::ptrdiff_t* side = along[binPlane[i]];
            const std::uint32_t m = load32(magPlane + 4 * i);
            const std::uint32_t a = load32(magPlane + 4 * (i + side[0]));
            const std::uint32_t b = load32(magPlane + 4 * (i + side[1]));
            storeSigned32(out + 4 * std::size_t(x), m >= a && m >= b ? int(m) : 0);
        }
    };
    // Rows are independent within each pass; the passes run one after the other.
    const std::size_t chunks =
        std::size_t(h > 2 ? (h - 2 + ROWS_PER_CHUNK - 1) / ROWS_PER_CHUNK : 0);
    const std::size_t threads =
        runtime::WorkerPool::threadsFor(chunks, std::size_t(ROWS_PER_CHUNK) * w, PIXELS_PER_THREAD);
    auto rows = [&](const auto& pass) {
        runtime::WorkerPool::run(chunks, threads, [&](std::size_t chunk) {
            const int first = 1 + int(chunk) * ROWS_PER_CHUNK;
            for (int y = first; y < std::min(first + ROWS_PER_CHUNK, h - 1); ++y) pass(y);
        });
    };
    rows(gradients);
    rows(suppress);
}

}  // namespace haar
