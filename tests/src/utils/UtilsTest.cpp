/*
 * Pins down the random helpers of Utils by swapping their random source for a fixed list of draws.
 * Tests without the swap check only the range and the characters of the results.
 */
#include "utils/Utils.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Replays a fixed list of draws, then repeats the last one.
struct FixedRandom {
    // The list needs at least one draw, because the index is held at size() - 1.
    explicit FixedRandom(std::vector<double> draws) {
        previous = Utils::setRandomSource([this, draws, i = std::size_t(0)]() mutable {
            return draws[std::min(i++, draws.size() - 1)];
        });
    }
    // Puts back the source found at construction, so replacements must end in reverse order; the
    // braces in the tests see to that.
    ~FixedRandom() { Utils::setRandomSource(previous); }
    Utils::RandomSource previous;
};

}  // namespace

TEST(Utils, RandIntRangeCoversBothEnds) {
    {
        FixedRandom r({0.0});
        EXPECT_EQ(Utils::randIntRange(3, 5), 3);
    }
    {
        FixedRandom r({0.999999});
        EXPECT_EQ(Utils::randIntRange(3, 5), 5);
        EXPECT_EQ(Utils::randIntRange(0, 5), 5);
        EXPECT_EQ(Utils::randIntRange(7, 7), 7);
    }
    std::set<int> seen;
    // With six values, 2000 draws make a missed one practically impossible.
    for (int i = 0; i < 2000; ++i) seen.insert(Utils::randIntRange(0, 5));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Utils, RandomStrDrawsFromTheChosenGroups) {
    const std::string id = Utils::getRandomStr(20);
    EXPECT_EQ(id.size(), 20u);
    EXPECT_EQ(id.find_first_of("dilo"), std::string::npos);
    EXPECT_EQ(id.find_first_not_of("abcefghjkmnpqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_EQ(Utils::getRandomStr(0), "");
    EXPECT_EQ(Utils::getRandomStr(9, false, false, false), "");
    const std::string digits = Utils::getRandomStr(5, false, true);
    EXPECT_EQ(digits.size(), 5u);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    // Index 3 of the lower-case group is its second h.
    FixedRandom r({3.5 / 33});
    // 3.5 / 33 aims at the middle of slot 3, so rounding cannot tip it into a neighbour.
    EXPECT_EQ(Utils::getRandomStr(1), "h");
}
