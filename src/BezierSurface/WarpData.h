#pragma once

#include <vector>

#include "BezierSurface/Warp.h"

// The fourteen caricature presets, in id order: 0 "none", 1 "hero", 2 to 13
// "max1" to "max12".
class WarpData {
  public:
    static const WarpTable wNone;
    static const WarpTable wHero;
    static const WarpTable wMax1;
    static const WarpTable wMax2;
    static const WarpTable wMax3;
    static const WarpTable wMax4;
    static const WarpTable wMax5;
    static const WarpTable wMax6;
    static const WarpTable wMax7;
    static const WarpTable wMax8;
    static const WarpTable wMax9;
    static const WarpTable wMax10;
    static const WarpTable wMax11;
    static const WarpTable wMax12;

    static constexpr int COUNT = 14;

    WarpData();

    // Throws std::out_of_range for an id outside 0 to 13.
    Warp getWarpData(int id) const;

    const std::vector<Warp> warps;
};
