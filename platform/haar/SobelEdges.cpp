#include "haar/SobelEdges.h"

#include <cstdlib>
#include <stdexcept>

#include "haar/WorkMemory.h"

namespace haar {

std::size_t SobelEdges::workAreaSize(int width, int height) {
    return WorkMemory::powerOfTwoAtLeast(13 * std::size_t(width) * std::size_t(height));
}

void SobelEdges::setup(std::uint8_t* work, int width, int height) {
    work_ = work;
    width_ = width;
    height_ = height;
}

int SobelEdges::directionBin(int gx, int gy) {
    if (gy == 0) return 0;
    if (gx == 0) return 1;
    const int ax = std::abs(gx), ay = std::abs(gy);
    // 309 / 128 and 53 / 128 stand for the tangents of 67.5 and 22.5 degrees.
    if (128 * ay > 309 * ax) return 1;
    if (128 * ay > 53 * ax) return (gx > 0) == (gy > 0) ? 2 : 3;
    return 0;
}

void SobelEdges::compute(const std::uint8_t* grey, std::uint8_t* edges) const {
    if (!work_) throw std::logic_error("haar::SobelEdges::compute: not set up");
    const int w = width_, h = height_;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    std::uint8_t* gxPlane = work_;
    std::uint8_t* gyPlane = work_ + 4 * n;
    std::uint8_t* magPlane = work_ + 8 * n;
    std::uint8_t* binPlane = work_ + 12 * n;

    // Gradients and magnitudes; the first and last rows have none (0).
    for (std::size_t i = 0; i < n; ++i) {
        store32(magPlane + 4 * i, 0);
        storeSigned32(gxPlane + 4 * i, 0);
        storeSigned32(gyPlane + 4 * i, 0);
        binPlane[i] = 0;
    }
    for (int y = 1; y + 1 < h; ++y) {
        const std::uint8_t* up = grey + std::size_t(y - 1) * w;
        const std::uint8_t* mid = grey + std::size_t(y) * w;
        const std::uint8_t* down = grey + std::size_t(y + 1) * w;
        auto diff = [&](int x) { return int(down[x]) - int(up[x]); };
        auto sum = [&](int x) { return int(up[x]) + 2 * int(mid[x]) + int(down[x]); };
        for (int x = 0; x < w; ++x) {
            // At the first and last columns the missing neighbour is the pixel itself.
            const int left = x > 0 ? x - 1 : x;
            const int right = x + 1 < w ? x + 1 : x;
            // >> on a negative int is an arithmetic shift: division by 8 rounded down.
            const int gx = (sum(right) - sum(left)) >> 3;
            const int gy = (diff(left) + 2 * diff(x) + diff(right)) >> 3;
            const std::size_t i = std::size_t(y) * w + x;
            storeSigned32(gxPlane + 4 * i, gx);
            storeSigned32(gyPlane + 4 * i, gy);
            store32(magPlane + 4 * i, std::uint32_t(std::abs(gx) + std::abs(gy)));
            binPlane[i] = std::uint8_t(directionBin(gx, gy));
        }
    }

    for (std::size_t i = 0; i < n; ++i) storeSigned32(edges + 4 * i, 0);
    auto mag = [&](int x, int y) { return load32(magPlane + 4 * (std::size_t(y) * w + x)); };
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            const std::uint32_t m = mag(x, y);
            if (m == 0) continue;
            std::uint32_t a, b;
            switch (binPlane[std::size_t(y) * w + x]) {
                case 0:
                    a = mag(x - 1, y), b = mag(x + 1, y);
                    break;
                case 1:
                    a = mag(x, y - 1), b = mag(x, y + 1);
                    break;
                case 2:
                    a = mag(x - 1, y - 1), b = mag(x + 1, y + 1);
                    break;
                default:
                    a = mag(x + 1, y - 1), b = mag(x - 1, y + 1);
                    break;
            }
            if (m >= a && m >= b) storeSigned32(edges + 4 * (std::size_t(y) * w + x), int(m));
        }
    }
}

}  // namespace haar
