#pragma once

#include <cstddef>
#include <functional>

namespace haar {

// Hands items 0 .. count - 1 one at a time to up to `threads` threads, the
// calling thread among them, and returns when all are done. Items must not
// depend on each other; whatever they write, the caller reads afterwards.
// The helper threads are kept asleep between runs; `work` must not itself
// call run().
class ParallelRows {
  public:
    static void run(std::size_t count, std::size_t threads,
                    const std::function<void(std::size_t)>& work);
    // Threads worth using for `items` that each take about `itemCost` units,
    // where one thread pays off from `perThread` units.
    static std::size_t threadsFor(std::size_t items, std::size_t itemCost, std::size_t perThread,
                                  unsigned cores = 0);
};

}  // namespace haar
