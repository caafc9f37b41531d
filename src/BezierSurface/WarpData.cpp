/*
 * Builds the preset list that a lookup by id reads: the constructor turns each row-first table
 * into a Warp, and getWarpData picks one by its position.
 */
#include "BezierSurface/WarpData.h"

#include <stdexcept>
#include <string>

// The tables of "max1" to "max12" are made by tools/preset_fitter and live in
// WarpTables.cpp.

const WarpTable WarpData::wNone{};

// The column is the second index: {8.4, -2.8} at row 3, column 1 becomes entry 1 * 8 + 3 = 11 of
// the Warp's pairs.
const WarpTable WarpData::wHero{{
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{0, 0}, {0, 0}, {0, 0}, {7.5, -0.1}, {-7.5, -0.1}, {0, 0}, {0, 0}, {0, 0}}},
    {{{0, 0}, {8.4, -2.8}, {0, 0}, {5, -0.1}, {-5, -0.1}, {0, 0}, {-8, -2.8}, {0, 0}}},
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
}};

// The position in this list is the preset id, so inserting or reordering entries changes which
// preset an id selects.
WarpData::WarpData()
    : warps{Warp("none", wNone),   Warp("hero", wHero),  Warp("max1", wMax1), Warp("max2", wMax2),
            Warp("max3", wMax3),   Warp("max4", wMax4),  Warp("max5", wMax5), Warp("max6", wMax6),
            Warp("max7", wMax7),   Warp("max8", wMax8),  Warp("max9", wMax9), Warp("max10", wMax10),
            Warp("max11", wMax11), Warp("max12", wMax12)} {}

Warp WarpData::getWarpData(int id) const {
    if (id < 0 || id >= int(warps.size())) {
        throw std::out_of_range("WarpData::getWarpData: no preset " + std::to_string(id));
    }
    return warps[id];
}
