#include "runtime/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

using runtime::WorkerPool;

namespace {

// Sets the pool's concurrency for one test and puts the default back.
class Concurrency {
  public:
    explicit Concurrency(unsigned threads) { WorkerPool::setConcurrency(threads); }
    ~Concurrency() { WorkerPool::setConcurrency(0); }
    Concurrency(const Concurrency&) = delete;
    Concurrency& operator=(const Concurrency&) = delete;
};

}  // namespace

// Every item runs exactly once, whether the helpers are awake from the run
// before, asleep after a pause, woken ahead of the run, or only some of them
// are asked for, and run() returns only when all items are done; also with
// more threads than cores, where idle helpers sleep at once.
TEST(WorkerPool, RunsEveryItemOnceAcrossBackToBackAndSleepingRuns) {
    for (const unsigned concurrency : {0u, 16u}) {
        Concurrency setting(concurrency);
        for (int round = 0; round < 60; ++round) {
            const std::size_t count = std::size_t(1 + round * 7 % 50);
            const std::size_t threads = std::size_t(1 + round % 16);
            std::vector<std::atomic<int>> hits(count);
            if (round % 3 == 1) WorkerPool::wake();
            WorkerPool::run(count, threads, [&](std::size_t i) {
                if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
                hits[i].fetch_add(1);
            });
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(hits[i].load(), 1)
                    << "concurrency " << concurrency << " round " << round << " item " << i;
            }
            // Every tenth round waits long enough for the helpers to fall asleep.
            if (round % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// A run started from another thread than the first waits its turn; a wake
// from a third thread, during runs or between them, changes nothing.
TEST(WorkerPool, RunsFromTwoThreadsDoNotMix) {
    std::atomic<int> total{0};
    auto many = [&] {
        for (int k = 0; k < 50; ++k) {
            WorkerPool::run(20, 8, [&](std::size_t) { total.fetch_add(1); });
        }
    };
    std::atomic<bool> running{true};
    std::thread waker([&] {
        while (running) WorkerPool::wake();
    });
    std::thread other(many);
    many();
    other.join();
    running = false;
    waker.join();
    EXPECT_EQ(total.load(), 2 * 50 * 20);
}

TEST(WorkerPool, ThreadsForWeighsWorkAgainstTheConcurrency) {
    Concurrency setting(8);
    EXPECT_EQ(WorkerPool::threadsFor(10, 100, 2000), 1u);   // too little work
    EXPECT_EQ(WorkerPool::threadsFor(100, 100, 2000), 5u);  // 10000 units for 5
    EXPECT_EQ(WorkerPool::threadsFor(1000, 1000, 10), 8u);  // all of them
    EXPECT_EQ(WorkerPool::threadsFor(3, 1000000, 10), 3u);  // not more than items
    EXPECT_EQ(WorkerPool::threadsFor(0, 5, 10), 1u);
}

// A concurrency of 1 runs every item on the calling thread, in order.
TEST(WorkerPool, OneThreadRunsTheItemsInOrderOnTheCaller) {
    Concurrency setting(1);
    EXPECT_EQ(WorkerPool::threadsFor(1000, 1000, 10), 1u);
    std::vector<std::size_t> order;
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    WorkerPool::run(100, 8, [&](std::size_t i) {
        elsewhere |= std::this_thread::get_id() != caller;
        order.push_back(i);
    });
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(order.size(), 100u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

TEST(WorkerPool, DefaultsToTheCoresTheProcessMayRunOn) {
    EXPECT_GE(WorkerPool::availableCores(), 1u);
    EXPECT_EQ(WorkerPool::concurrency(), WorkerPool::availableCores());
    {
        Concurrency setting(3);
        EXPECT_EQ(WorkerPool::concurrency(), 3u);
    }
    EXPECT_EQ(WorkerPool::concurrency(), WorkerPool::availableCores());
#ifdef __linux__
    // A thread limited to one core sees one, whatever the machine has.
    unsigned seen = 0;
    std::thread limited([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        ASSERT_EQ(sched_getaffinity(0, sizeof one, &one), 0);
        int first = 0;
        while (!CPU_ISSET(first, &one)) ++first;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        seen = WorkerPool::availableCores();
    });
    limited.join();
    EXPECT_EQ(seen, 1u);
#endif
}
