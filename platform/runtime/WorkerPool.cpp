#include "runtime/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace runtime {

namespace {

// How long an idle thread keeps watching for the next task before it sleeps.
// The passes of one search follow each other within a millisecond or so; a
// sleeping thread takes a good part of that to wake, so threads that stay
// awake over such gaps spare every pass its start-up. Between the searches'
// timer ticks they sleep. While watching, a thread gives its core to any
// other thread that is ready to run on it.
constexpr auto WATCH_TIME = std::chrono::microseconds(1500);

// The run's most threads, the caller included; no more are ever useful.
constexpr std::size_t MOST_THREADS = 64;

// A thread takes at most this share of the items left, divided by the
// run's threads, at a time.
constexpr std::size_t SHARES_PER_THREAD = 8;

std::atomic<unsigned> fixedConcurrency{0};

// Watches `value` until it holds `wanted` (or, with `untilOffered`, any
// offered seat), for WATCH_TIME when `watch` is set, then sleeps on it.
// Gives the value it saw last.
template <typename Done>
std::uint32_t waitFor(std::atomic<std::uint32_t>& value, bool watch, Done done) {
    std::uint32_t seen = value.load();
    if (done(seen)) return seen;
    if (watch) {
        const auto until = std::chrono::steady_clock::now() + WATCH_TIME;
        for (int polls = 0; !done(seen); seen = value.load()) {
            // The clock is read only now and then: it costs more than a look.
            if (++polls % 32 == 0 && std::chrono::steady_clock::now() > until) break;
            std::this_thread::yield();
        }
    }
    while (!done(seen)) {
        value.wait(seen);
        seen = value.load();
    }
    return seen;
}

// Worker threads kept for the whole run of the program: starting threads for
// every pass of every search costs about as much as a small pass itself.
// One task runs at a time. The caller offers each helper a seat in the task;
// a helper takes its seat when it comes, and the caller, once it has run out
// of items itself, withdraws the seats not yet taken, so a late riser never
// holds up a task that is already done.
class Workers {
  public:
    static Workers& instance() {
        static Workers workers;
        return workers;
    }

    ~Workers() {
        for (auto& worker : workers_) {
            worker->seat.store(STOP);
            worker->seat.notify_all();
        }
        for (auto& worker : workers_) worker->thread.join();
    }

    void run(std::size_t count, std::size_t helpers, bool watch,
             const std::function<void(std::size_t)>& work) {
        std::lock_guard oneTask(busy_);
        helpers = startHelpers(helpers);

        std::atomic<std::size_t> next{0};
        task_ = {&work, count, helpers + 1, &next};
        watch_.store(watch);
        const std::uint32_t generation = ++generation_;
        for (std::size_t i = 0; i < helpers; ++i) {
            workers_[i]->seat.store(seat(generation, OFFERED));
            workers_[i]->seat.notify_all();
        }
        drain(task_);
        for (std::size_t i = 0; i < helpers; ++i) {
            std::atomic<std::uint32_t>& s = workers_[i]->seat;
            std::uint32_t offered = seat(generation, OFFERED);
            if (s.compare_exchange_strong(offered, seat(generation, WITHDRAWN))) continue;
            const std::uint32_t done = seat(generation, DONE);
            waitFor(s, watch, [done](std::uint32_t v) { return v == done; });
        }
    }

    // Gets `helpers` helpers watching for a task, started where missing.
    // Nothing to do while a task runs: its helpers are awake.
    void wake(std::size_t helpers) {
        std::unique_lock oneTask(busy_, std::try_to_lock);
        if (!oneTask.owns_lock()) return;
        helpers = startHelpers(helpers);
        watch_.store(true);
        for (std::size_t i = 0; i < helpers; ++i) {
            std::atomic<std::uint32_t>& s = workers_[i]->seat;
            std::uint32_t idle = s.load();
            if (idle == STOP) continue;
            if (s.compare_exchange_strong(idle, (idle & ~std::uint32_t(7)) | WOKEN)) s.notify_all();
        }
    }

  private:
    // A seat holds the task's generation (which may wrap: only the current
    // one is ever compared) and its state.
    enum SeatState : std::uint32_t {
        EMPTY = 0,
        OFFERED = 1,
        TAKEN = 2,
        DONE = 3,
        WITHDRAWN = 4,
        WOKEN = 5,  // no task yet, but one is near
    };
    static constexpr std::uint32_t STOP = 7;
    static constexpr std::uint32_t seat(std::uint32_t generation, SeatState state) {
        return generation << 3 | state;
    }

    struct Task {
        const std::function<void(std::size_t)>* work = nullptr;
        std::size_t count = 0;
        std::size_t threads = 1;
        std::atomic<std::size_t>* next = nullptr;
    };

    struct Worker {
        std::thread thread;
        std::atomic<std::uint32_t> seat{EMPTY};
    };

    // Items are taken in runs that shrink with what is left: a share of it
    // for every thread at first, single items at the end, so that threads
    // seldom meet on the shared counter (each meeting moves its cache line
    // from core to core) and still finish together.
    static void drain(const Task& task) {
        for (;;) {
            const std::size_t seen = task.next->load(std::memory_order_relaxed);
            if (seen >= task.count) return;
            const std::size_t take =
                std::max<std::size_t>(1, (task.count - seen) / (SHARES_PER_THREAD * task.threads));
            const std::size_t first = task.next->fetch_add(take);
            const std::size_t last = std::min(task.count, first + take);
            for (std::size_t i = first; i < last; ++i) (*task.work)(i);
        }
    }

    // Starts helpers up to `helpers` where they are missing; gives how many
    // there are, which is fewer where no more threads are to be had.
    std::size_t startHelpers(std::size_t helpers) {
        while (workers_.size() < helpers) {
            auto worker = std::make_unique<Worker>();
            Worker* raw = worker.get();
            try {
                worker->thread = std::thread([this, raw] { serve(*raw); });
            } catch (const std::system_error&) {
                break;  // fewer helpers share the items
            }
            workers_.push_back(std::move(worker));
        }
        return std::min(helpers, workers_.size());
    }

    void serve(Worker& self) {
        for (;;) {
            std::uint32_t s = waitFor(self.seat, watch_.load(), [](std::uint32_t v) {
                return (v & 7) == OFFERED || (v & 7) == WOKEN || v == STOP;
            });
            if (s == STOP) return;
            if ((s & 7) == WOKEN) {
                // Watches for the task on the next wait instead of sleeping;
                // a task offered meanwhile is taken there.
                self.seat.compare_exchange_strong(s, s & ~std::uint32_t(7));
                continue;
            }
            // The caller may have withdrawn the seat meanwhile.
            if (!self.seat.compare_exchange_strong(s, (s & ~std::uint32_t(7)) | TAKEN)) continue;
            drain(task_);
            self.seat.store((s & ~std::uint32_t(7)) | DONE);
            self.seat.notify_all();
        }
    }

    std::mutex busy_;
    std::vector<std::unique_ptr<Worker>> workers_;
    // Written by the caller before it offers any seat, read by helpers only
    // after taking one; the seats' atomics order the two.
    Task task_;
    // Whether idle threads watch for the next task before they sleep: only
    // while the last task's threads fitted on the process's cores.
    std::atomic<bool> watch_{false};
    std::uint32_t generation_ = 0;
};

}  // namespace

void WorkerPool::run(std::size_t count, std::size_t threads,
                     const std::function<void(std::size_t)>& work) {
    threads = std::min({threads, std::size_t(concurrency()), count, MOST_THREADS});
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    Workers::instance().run(count, threads - 1, threads <= availableCores(), work);
}

void WorkerPool::wake() {
    const std::size_t threads = std::min<std::size_t>(concurrency(), MOST_THREADS);
    if (threads <= 1 || threads > availableCores()) return;
    Workers::instance().wake(threads - 1);
}

std::size_t WorkerPool::threadsFor(std::size_t items, std::size_t itemCost, std::size_t perThread) {
    const std::size_t worth = items * itemCost / std::max<std::size_t>(perThread, 1);
    return std::clamp<std::size_t>(
        std::min<std::size_t>(concurrency(), worth), 1,
        std::min<std::size_t>(std::max<std::size_t>(items, 1), MOST_THREADS));
}

unsigned WorkerPool::availableCores() {
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return unsigned(std::max(1, CPU_COUNT(&cores)));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned WorkerPool::concurrency() {
    const unsigned fixed = fixedConcurrency.load();
    return fixed ? fixed : availableCores();
}

void WorkerPool::setConcurrency(unsigned threads) {
    fixedConcurrency.store(threads);
}

}  // namespace runtime
