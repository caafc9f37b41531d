/*
 * Pins down when two rectangles count as similar and what grouping makes of a whole list.
 * Similarity links neighbours into classes, and grouping then drops classes that are too small and
 * averages the rest. Both tests are tables, and grouped lists are compared whole, so their order
 * counts too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "haar/RectGrouping.h"

using haar::DetectionRect;
using haar::RectGrouping;

// A corner or an edge 9 away passes against 9.6 and one 10 away fails. The 58 wide case keeps its
// corner and moves just the right edge, so size counts as well as position.
TEST(RectGrouping, CallsRectanglesSimilarWithinDelta) {
    struct Case {
        DetectionRect a, b;
        bool similar;
    };
    // delta = 0.2 * (48 + 48) * 0.5 = 9.6
    for (const Case& c : {Case{{100, 100, 48, 48}, {109, 100, 48, 48}, true},
                          Case{{100, 100, 48, 48}, {110, 100, 48, 48}, false},
                          Case{{100, 100, 48, 48}, {100, 91, 48, 48}, true},
                          Case{{100, 100, 48, 48}, {100, 100, 58, 48}, false},
                          Case{{100, 100, 48, 48}, {100, 100, 57, 48}, true}}) {
        EXPECT_EQ(RectGrouping::similar(c.a, c.b), c.similar)
            << c.b.x << "," << c.b.y << " " << c.b.width;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(RectGrouping::similar(c.b, c.a), c.similar) << c.b.x << "," << c.b.y;
    }
}

TEST(RectGrouping, AveragesEachClassLargerThanTheNeighbourCount) {
    std::vector<DetectionRect> fortyNine;
    for (int i = 0; i < 49; ++i) fortyNine.push_back({1, 10, 48, 48});
    // A chain: the ends are not similar to each other, only through the middle.
    const std::vector<DetectionRect> chain{
        {100, 100, 48, 48}, {108, 100, 48, 48}, {116, 100, 48, 48}};
    struct Case {
        const char* name;
        std::vector<DetectionRect> in;
        // A class needs more members than this: the chain of 3 goes at 3 and stays at 2.
        int minNeighbours;
        // Averages are cut, not rounded: 100 + 101 + 101 = 302, a third of it is 100.67, and x
        // becomes 100.
        std::vector<DetectionRect> out;
    };
    for (const Case& c : {
             Case{"empty", {}, 3, {}},
             Case{"a single rectangle whatever the count", {{1, 2, 3, 4}}, 5, {{1, 2, 3, 4}}},
             Case{"sums times 1/3 truncated",
                  {{100, 100, 48, 48}, {101, 100, 48, 48}, {101, 100, 48, 48}},
                  2,
                  {{100, 100, 48, 48}}},
             // 49 * (1 / 49) lies just below 1, and 2352 * (1 / 49) just below 48.
             Case{"49 members truncate below the mean", fortyNine, 3, {{0, 10, 47, 47}}},
             Case{"not more than the count", chain, 3, {}},
             Case{"a chain is one class", chain, 2, {{108, 100, 48, 48}}},
             Case{"classes in order of their first member",
                  {{300, 0, 48, 48}, {0, 0, 48, 48}, {301, 0, 48, 48}, {1, 0, 48, 48}},
                  1,
                  {{300, 0, 48, 48}, {0, 0, 48, 48}}},
         }) {
        EXPECT_EQ(RectGrouping::group(c.in, c.minNeighbours), c.out) << c.name;
    }
}
