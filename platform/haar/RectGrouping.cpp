/*
 * Clusters rectangles with a union-find over all pairs, then averages each cluster that has enough
 * members; the pair test alone decides what is joined, so a chain of similar neighbours ends up in
 * one class even if its ends are dissimilar.
 */
#include "haar/RectGrouping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace haar {

bool RectGrouping::similar(const DetectionRect& a, const DetectionRect& b) {
    // Two 20 by 20 rectangles give 0.2 * 40 * 0.5 = 4, so each edge may differ by up to 4
    // inclusive.
    const double delta = 0.2 * (std::min(a.width, b.width) + std::min(a.height, b.height)) * 0.5;
    return std::abs(a.x - b.x) <= delta && std::abs(a.y - b.y) <= delta &&
           std::abs(a.x + a.width - b.x - b.width) <= delta &&
           std::abs(a.y + a.height - b.y - b.height) <= delta;
}

std::vector<DetectionRect> RectGrouping::group(const std::vector<DetectionRect>& rects,
                                               int minNeighbours) {
    // A lone rectangle is kept here whatever minNeighbours says.
    if (rects.size() < 2) return rects;
    const std::size_t n = rects.size();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!similar(rects[i], rects[j])) continue;
            const std::size_t a = root(i), b = root(j);
            // The smaller index stays the root, so a class is known by its first member.
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    struct Sum {
        std::int64_t x = 0, y = 0, width = 0, height = 0, count = 0;
    };
    std::vector<Sum> sums(n);
    for (std::size_t i = 0; i < n; ++i) {
        Sum& s = sums[root(i)];
        s.x += rects[i].x;
        s.y += rects[i].y;
        s.width += rects[i].width;
        s.height += rects[i].height;
        ++s.count;
    }
    std::vector<DetectionRect> out;
    // Roots in index order are the classes in the order of their first members.
    for (std::size_t i = 0; i < n; ++i) {
        const Sum& s = sums[i];
        // Non-roots hold empty sums, so testing the root first keeps a zero count from the
        // division below, even for negative minNeighbours.
        if (root(i) != i || s.count <= minNeighbours) continue;
        const double k = 1.0 / double(s.count);
        out.push_back({int(double(s.x) * k), int(double(s.y) * k), int(double(s.width) * k),
                       int(double(s.height) * k)});
    }
    return out;
}

}  // namespace haar
