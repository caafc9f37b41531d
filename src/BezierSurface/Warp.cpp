#include "BezierSurface/Warp.h"

#include <utility>

Warp::Warp(std::string Wname, const WarpTable& warpPoints)
    : name(std::move(Wname)), warpData_(createWarp(warpPoints)) {}

std::array<WarpPair, 64> Warp::createWarp(const WarpTable& table) {
    // The renderer walks the control points column by column.
    std::array<WarpPair, 64> columns{};
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) columns[c * 8 + r] = table[r][c];
    return columns;
}
