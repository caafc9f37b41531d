#include "haar/WorkMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

// A large block is written at once, while its pages may still be being
// faulted in, and given up at once, moved or not: what was written stays, and
// nothing is touched after the owner lets go.
TEST(WorkMemory, LargeBlocksAreUsableAtOnceAndGivenUpWithoutWaiting) {
    constexpr std::size_t SIZE = 9 * 1024 * 1024 + 123;
    for (int round = 0; round < 20; ++round) {
        haar::WorkMemory first(SIZE);
        ASSERT_NE(first.data(), nullptr);
        EXPECT_EQ(first.size(), SIZE);
        std::memset(first.data(), round, SIZE);
        haar::WorkMemory second(std::move(first));
        EXPECT_EQ(first.data(), nullptr);
        EXPECT_EQ(first.size(), 0u);
        EXPECT_EQ(second.data()[SIZE - 1], std::uint8_t(round));
        haar::WorkMemory third(1024);
        third = std::move(second);
        EXPECT_EQ(third.data()[0], std::uint8_t(round));
        if (round % 2) third.dispose();
        third.dispose();
        EXPECT_EQ(third.data(), nullptr);
    }
}

// The block given up last serves the next one of about its size with what it
// holds, pages and all, and only that one.
TEST(WorkMemory, TheLastLargeBlockGivenUpServesTheNextOfItsSize) {
    constexpr std::size_t SIZE = 9 * 1024 * 1024 + 123;
    const std::uint8_t* kept;
    {
        haar::WorkMemory first(SIZE);
        kept = first.data();
        first.data()[SIZE - 1] = 42;
    }
    haar::WorkMemory again(SIZE - 4096);
    EXPECT_EQ(again.data(), kept);
    EXPECT_EQ(again.data()[SIZE - 1], 42);
    haar::WorkMemory other(SIZE);
    EXPECT_NE(other.data(), kept);
}
