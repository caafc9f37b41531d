#include "haar/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using haar::ParallelRows;

// Every item runs exactly once, whether the helpers are awake from the run
// before, asleep after a pause, or only some of them are asked for, and run()
// returns only when all items are done.
TEST(ParallelRows, RunsEveryItemOnceAcrossBackToBackAndSleepingRuns) {
    for (int round = 0; round < 60; ++round) {
        const std::size_t count = std::size_t(1 + round * 7 % 50);
        const std::size_t threads = std::size_t(1 + round % 16);
        std::vector<std::atomic<int>> hits(count);
        ParallelRows::run(count, threads, [&](std::size_t i) {
            if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
            hits[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(hits[i].load(), 1) << "round " << round << " item " << i;
        }
        // Every tenth round waits long enough for the helpers to fall asleep.
        if (round % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A run started from another thread than the first waits its turn.
TEST(ParallelRows, RunsFromTwoThreadsDoNotMix) {
    std::atomic<int> total{0};
    auto many = [&] {
        for (int k = 0; k < 50; ++k) {
            ParallelRows::run(20, 8, [&](std::size_t) { total.fetch_add(1); });
        }
    };
    std::thread other(many);
    many();
    other.join();
    EXPECT_EQ(total.load(), 2 * 50 * 20);
}

TEST(ParallelRows, ThreadsForWeighsWorkAgainstCores) {
    EXPECT_EQ(ParallelRows::threadsFor(10, 100, 2000, 8), 1u);   // too little work
    EXPECT_EQ(ParallelRows::threadsFor(100, 100, 2000, 8), 5u);  // 10000 units for 5
    EXPECT_EQ(ParallelRows::threadsFor(1000, 1000, 10, 8), 8u);  // all cores
    EXPECT_EQ(ParallelRows::threadsFor(3, 1000000, 10, 8), 3u);  // not more than items
    EXPECT_EQ(ParallelRows::threadsFor(0, 5, 10, 8), 1u);
}
