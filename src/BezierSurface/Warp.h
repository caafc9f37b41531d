#pragma once

#include <array>
#include <string>

// One offset [dx, dy] of a control point, in grid cells (dx to the right, dy
// downward); the strength multiplies it.
using WarpPair = std::array<double, 2>;
// A preset table as written: 8 rows of 8 pairs, first index the grid row
// (top to bottom), second the grid column (left to right).
using WarpTable = std::array<std::array<WarpPair, 8>, 8>;

// One caricature preset as the renderer reads it.
class Warp {
  public:
    Warp(std::string Wname, const WarpTable& warpPoints);

    std::string name;

    // The 64 pairs in column order: column c, row r at index c * 8 + r.
    const std::array<WarpPair, 64>& warpData() const { return warpData_; }

  private:
    static std::array<WarpPair, 64> createWarp(const WarpTable& table);

    std::array<WarpPair, 64> warpData_;
};
