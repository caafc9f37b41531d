#pragma once

#include <cstddef>
#include <cstdint>

namespace haar {

// Sobel edges with non-maximum suppression, from an 8-bit plane into a signed
// 32-bit plane of the same size, using a work area of its own inside the
// working memory: three 32-bit planes (vertical sums and differences, from
// which the gradients come, and magnitudes) and one 8-bit plane of direction
// bins.
//
// Direction bins: 0 horizontal gradient (compare left and right), 1 vertical
// (above and below), 2 diagonal with both gradients of one sign (up-left and
// down-right), 3 the other diagonal (up-right and down-left).
class SobelEdges {
  public:
    // E: the smallest power of two that holds the 13 bytes per pixel.
    static std::size_t workAreaSize(int width, int height);

    SobelEdges() = default;
    // `work` must hold workAreaSize(width, height) bytes.
    void setup(std::uint8_t* work, int width, int height);

    // Writes one edge value per pixel of `grey` into `edges`; the border rows
    // and columns get 0.
    void compute(const std::uint8_t* grey, std::uint8_t* edges) const;

    // Direction bin of a gradient.
    static int directionBin(int gx, int gy);

  private:
    std::uint8_t* work_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace haar
