#pragma once

#include <cstddef>
#include <functional>

namespace runtime {

// The worker threads of the process, shared by everything that splits its
// work into independent items (the face search's scan, its edges and sums).
//
// run() hands items 0 .. count - 1, a few at a time, to up to `threads` threads,
// the calling thread among them, and returns when all are done. Items must
// not depend on each other; whatever they write, the caller reads afterwards.
// `work` must not itself call run(). Runs from several threads take turns.
//
// How many threads take part at most is one setting, the concurrency: by
// default the number of cores the process may run on (its CPU affinity, not
// the machine's core count). Helpers stay awake for a moment between the
// passes of one search, since waking a sleeping thread costs a good part of
// a small pass; they only do so while the run's threads fit on the process's
// cores, so that a waiting thread never keeps a core from one with work.
class WorkerPool {
  public:
    static void run(std::size_t count, std::size_t threads,
                    const std::function<void(std::size_t)>& work);

    // Says that runs are about to come, some work on the calling thread
    // from now: the helpers that a run at the full concurrency would use
    // start watching for them instead of sleeping, which spares the first
    // run their waking. Only where the concurrency fits on the process's
    // cores, as for the watch between runs.
    static void wake();

    // Threads worth using for `items` that each take about `itemCost` units,
    // where one thread pays off from `perThread` units; at most the
    // concurrency, at least 1.
    static std::size_t threadsFor(std::size_t items, std::size_t itemCost, std::size_t perThread);

    // The cores the process may run on, at least 1.
    static unsigned availableCores();
    // The most threads a run uses, the caller included.
    static unsigned concurrency();
    // A fixed concurrency (from 1); 0 goes back to the available cores.
    // Takes effect from the next run.
    static void setConcurrency(unsigned threads);
};

}  // namespace runtime
