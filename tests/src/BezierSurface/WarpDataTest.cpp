/*
 * Checks the preset tables as data, without rendering: where pairs sit after reordering, how ids
 * map to names, and which ids are refused. Lookups go through getWarpData, whose 64 pairs are read
 * as an 8 x 8 grid stored column by column.
 */
#include "BezierSurface/WarpData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The index is 8 * column + row, so 11 is column 1, row 3, and its mirror image in column 6 is 51.
struct IndexCase {
    int id;
    int index;
    WarpPair expected;
};

}  // namespace

TEST(WarpData, ReordersTablesIntoColumnOrder) {
    const WarpData data;
    const IndexCase cases[] = {
        {1, 11, {8.4, -2.8}},
        {1, 26, {7.5, -0.1}},
        {1, 34, {-7.5, -0.1}},
        {1, 51, {-8, -2.8}},
        {1, 25, {0, 0}},
        {13, 12, {10.2449, -0.7812}},
        {9, 12, {2.2857, -5.7187}},
        {6, 28, {-8.4286, -2.2344}},
        {7, 27, {-0.3265, -3.5156}},
    };
    for (const IndexCase& c : cases) {
        EXPECT_EQ(data.getWarpData(c.id).warpData()[c.index], c.expected)
            << "preset " << c.id << " index " << c.index;
    }
}

TEST(WarpData, NamesFollowTheIds) {
    const WarpData data;
    ASSERT_EQ(data.warps.size(), 14u);
    EXPECT_EQ(data.getWarpData(0).name, "none");
    EXPECT_EQ(data.getWarpData(1).name, "hero");
    // Numbering in the names lags the id by one: id 2 is "max1" and id 13 is "max12".
    for (int id = 2; id < 14; ++id)
        EXPECT_EQ(data.getWarpData(id).name, "max" + std::to_string(id - 1));
    const Warp none = data.getWarpData(0);
    for (const WarpPair& pair : none.warpData()) EXPECT_EQ(pair, (WarpPair{0, 0}));
}

TEST(WarpData, BorderPointsNeverMove) {
    const WarpData data;
    for (int id = 0; id < WarpData::COUNT; ++id) {
        const Warp preset = data.getWarpData(id);
        for (int k = 0; k < 64; ++k) {
            const int c = k / 8, r = k % 8;
            // Columns and rows 0 and 7 form the edge of the grid. Keeping them at zero pins the
            // outline, so only the 36 inner points can move.
            if (c == 0 || c == 7 || r == 0 || r == 7) {
                EXPECT_EQ(preset.warpData()[k], (WarpPair{0, 0}))
                    << "preset " << id << " index " << k;
            }
        }
    }
}

TEST(WarpData, SeparateInstancesHoldEqualPresets) {
    const WarpData first, second;
    for (int id = 0; id < WarpData::COUNT; ++id) {
        EXPECT_EQ(first.getWarpData(id).name, second.getWarpData(id).name);
        EXPECT_EQ(first.getWarpData(id).warpData(), second.getWarpData(id).warpData()) << id;
    }
}

TEST(WarpData, UnknownIdsAreRefusedByName) {
    const WarpData data;
    // These are the nearest ids on either side of the valid range 0 to 13.
    for (const int id : {-1, 14}) {
        try {
            data.getWarpData(id);
            ADD_FAILURE() << "accepted " << id;
        } catch (const std::out_of_range& e) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test that leaves the rest of the message free.
            EXPECT_EQ(std::string(e.what()).rfind("WarpData::getWarpData", 0), 0u);
        }
    }
}
