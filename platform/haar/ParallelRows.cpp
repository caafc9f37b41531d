#include "haar/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace haar {

namespace {

// How long a worker keeps watching for the next task before it sleeps. The
// passes of one search follow each other within a millisecond or so; a
// sleeping thread takes a good part of that to wake, so workers that stay
// awake over such gaps spare every pass its start-up. Between the searches'
// timer ticks they sleep.
constexpr auto SPIN_TIME = std::chrono::microseconds(1500);

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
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
            worker->seat.notify_one();
        }
        for (auto& worker : workers_) worker->thread.join();
    }

    void run(std::size_t count, std::size_t helpers, const std::function<void(std::size_t)>& work) {
        std::lock_guard oneTask(busy_);
        while (workers_.size() < helpers) {
            auto worker = std::make_unique<Worker>();
            Worker* raw = worker.get();
            try {
                worker->thread = std::thread([this, raw] { serve(*raw); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: fewer helpers share the items
            }
            workers_.push_back(std::move(worker));
        }
        helpers = std::min(helpers, workers_.size());

        std::atomic<std::size_t> next{0};
        task_ = {&work, count, &next};
        const std::uint32_t generation = ++generation_;
        for (std::size_t i = 0; i < helpers; ++i) {
            workers_[i]->seat.store(seat(generation, OFFERED));
            workers_[i]->seat.notify_one();
        }
        drain(task_);
        for (std::size_t i = 0; i < helpers; ++i) {
            std::atomic<std::uint32_t>& s = workers_[i]->seat;
            std::uint32_t offered = seat(generation, OFFERED);
            if (s.compare_exchange_strong(offered, seat(generation, WITHDRAWN))) continue;
            while (s.load() != seat(generation, DONE)) relax();
        }
    }

  private:
    // A seat holds the task's generation (which may wrap: only the current
    // one is ever compared) and its state.
    enum SeatState : std::uint32_t { EMPTY = 0, OFFERED = 1, TAKEN = 2, DONE = 3, WITHDRAWN = 4 };
    static constexpr std::uint32_t STOP = 7;
    static constexpr std::uint32_t seat(std::uint32_t generation, SeatState state) {
        return generation << 3 | state;
    }

    struct Task {
        const std::function<void(std::size_t)>* work = nullptr;
        std::size_t count = 0;
        std::atomic<std::size_t>* next = nullptr;
    };

    struct Worker {
        std::thread thread;
        std::atomic<std::uint32_t> seat{EMPTY};
    };

    static void drain(const Task& task) {
        for (std::size_t i = (*task.next)++; i < task.count; i = (*task.next)++) (*task.work)(i);
    }

    static bool offered(std::uint32_t s) { return (s & 7) == OFFERED; }

    void serve(Worker& self) {
        for (;;) {
            std::uint32_t s = self.seat.load();
            const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
            for (int spins = 0; !offered(s) && s != STOP; s = self.seat.load()) {
                // The clock is read only now and then: it costs more than a pause.
                if (++spins % 64 == 0 && std::chrono::steady_clock::now() > until) break;
                relax();
            }
            while (!offered(s) && s != STOP) {
                self.seat.wait(s);
                s = self.seat.load();
            }
            if (s == STOP) return;
            // The caller may have withdrawn the seat meanwhile.
            if (!self.seat.compare_exchange_strong(s, (s & ~std::uint32_t(7)) | TAKEN)) continue;
            drain(task_);
            self.seat.store((s & ~std::uint32_t(7)) | DONE);
        }
    }

    std::mutex busy_;
    std::vector<std::unique_ptr<Worker>> workers_;
    // Written by the caller before it offers any seat, read by helpers only
    // after taking one; the seats' atomics order the two.
    Task task_;
    std::uint32_t generation_ = 0;
};

}  // namespace

void ParallelRows::run(std::size_t count, std::size_t threads,
                       const std::function<void(std::size_t)>& work) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    Workers::instance().run(count, std::min(threads, count) - 1, work);
}

std::size_t ParallelRows::threadsFor(std::size_t items, std::size_t itemCost, std::size_t perThread,
                                     unsigned cores) {
    if (cores == 0) cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t worth = items * itemCost / std::max<std::size_t>(perThread, 1);
    return std::clamp<std::size_t>(std::min<std::size_t>(cores, worth), 1,
                                   std::min<std::size_t>(std::max<std::size_t>(items, 1), 64));
}

}  // namespace haar
