#include "haar/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace haar {

void ParallelRows::run(std::size_t count, std::size_t threads,
                       const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto loop = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(threads, count); ++t) {
        try {
            pool.emplace_back(loop);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running share the items
        }
    }
    loop();
    for (std::thread& t : pool) t.join();
}

std::size_t ParallelRows::threadsFor(std::size_t items, std::size_t itemCost, std::size_t perThread,
                                     unsigned cores) {
    if (cores == 0) cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t worth = items * itemCost / std::max<std::size_t>(perThread, 1);
    return std::clamp<std::size_t>(std::min<std::size_t>(cores, worth), 1,
                                   std::min<std::size_t>(std::max<std::size_t>(items, 1), 64));
}

}  // namespace haar
