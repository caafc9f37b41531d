#pragma once

#include <vector>

#include "haar/DetectionRect.h"

namespace haar {

// Groups overlapping detections into one rectangle per cluster.
//
// Two rectangles are similar when every edge of one lies within
// delta = 0.2 * (min(w1, w2) + min(h1, h2)) * 0.5 of the other's; the classes
// are the connected groups of that relation, numbered by their first member.
class RectGrouping {
  public:
    // A list of fewer than two rectangles comes back unchanged. Otherwise each
    // class with more than `minNeighbours` members gives the members' average
    // (sums times 1 / count, truncated), in class order.
    static std::vector<DetectionRect> group(const std::vector<DetectionRect>& rects,
                                            int minNeighbours);

    static bool similar(const DetectionRect& a, const DetectionRect& b);
};

}  // namespace haar
