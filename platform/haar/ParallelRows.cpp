#include "haar/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace haar {

namespace {

// Worker threads kept for the whole run of the program: starting threads for
// every pass of every search costs about as much as a small pass itself.
// Workers sleep between tasks; one task runs at a time.
class Workers {
  public:
    static Workers& instance() {
        static Workers workers;
        return workers;
    }

    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(std::size_t count, std::size_t helpers, const std::function<void(std::size_t)>& work) {
        std::lock_guard oneTask(busy_);
        std::atomic<std::size_t> next{0};
        {
            std::unique_lock lock(mutex_);
            while (threads_.size() < helpers) {
                try {
                    threads_.emplace_back([this] { serve(); });
                } catch (const std::system_error&) {
                    break;  // no more threads to be had: fewer helpers share the items
                }
            }
            work_ = &work;
            count_ = count;
            next_ = &next;
            wanted_ = std::min(helpers, threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        drain(work, count, next);
        std::unique_lock lock(mutex_);
        wanted_ = 0;  // late risers stay out of a task that is over
        done_.wait(lock, [this] { return running_ == 0; });
        work_ = nullptr;
    }

  private:
    static void drain(const std::function<void(std::size_t)>& work, std::size_t count,
                      std::atomic<std::size_t>& next) {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    }

    void serve() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && wanted_ > 0); });
            if (stopping_) return;
            seen = generation_;
            --wanted_;
            ++running_;
            const auto* work = work_;
            const std::size_t count = count_;
            std::atomic<std::size_t>* next = next_;
            lock.unlock();
            drain(*work, count, *next);
            lock.lock();
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::mutex busy_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t>* next_ = nullptr;
    std::size_t wanted_ = 0;
    std::size_t running_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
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
