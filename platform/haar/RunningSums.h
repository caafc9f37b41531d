#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace raster {
class BitmapData;
}

namespace haar {

// The running sums of a grey map and its edge plane, from which the sum of
// any rectangle takes four reads: three 32-bit planes (grey values, squared
// grey values, edge values), each one entry wider and taller than the map,
// entry (x, y) holding the sum of everything left of column x and above row
// y, so that row 0 and column 0 are 0. The planes live in an area of the
// caller's working memory, one after the other. They wrap in 32 bits, which
// leaves the sum of a rectangle exact wherever it fits in 32 bits.
//
// Beside them, in memory of its own, the grey sums split by column for each
// step from 2 to MAX_SPLIT that is asked for: for a step of k, row by row, k
// parts of every k-th entry (entry r, r + k, ...: part r). Windows a step
// apart then find their sums next to each other.
class RunningSums {
  public:
    static constexpr int MAX_SPLIT = 4;

    // The smallest power of two that holds the three planes.
    static std::size_t areaSize(int width, int height);
    // Entries of one plane: (width + 1) by (height + 1).
    static std::size_t planeEntries(int width, int height);

    // The sums of a width by height map, in `area` (areaSize() bytes), with
    // no split kept.
    void setup(std::uint8_t* area, int width, int height);
    // Keeps the grey sums split for every step k from 2 to MAX_SPLIT whose
    // `wanted[k]` is set, and for no other.
    void keepSplits(const std::array<bool, MAX_SPLIT + 1>& wanted);
    // Writes every plane and every kept split, on the worker pool, from the
    // low byte of each pixel of `map` and from `edges`, a signed 32-bit plane
    // of the map's size of which only the low 8 bits of a value count.
    void build(const raster::BitmapData& map, const std::uint8_t* edges);

    const std::uint8_t* grey() const { return area_; }
    const std::uint8_t* square() const { return area_ + 4 * planeEntries(width_, height_); }
    const std::uint8_t* edge() const { return area_ + 8 * planeEntries(width_, height_); }
    // Entries of one row of a plane.
    std::size_t stride() const { return std::size_t(width_) + 1; }

    // Entries of one part of a row split for `step`.
    std::uint32_t splitPart(int step) const;
    // The grey sums split for `step`, rows of `step` × splitPart(step)
    // entries; null where that split is not kept.
    const std::uint8_t* split(int step) const;

  private:
    std::uint8_t* area_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    // Every kept split in one buffer; offsets in elements, or none.
    std::unique_ptr<std::uint32_t[]> splitSums_;
    std::optional<std::size_t> splitAt_[MAX_SPLIT + 1];
};

}  // namespace haar
