/*
 * Keeps callbacks in a queue sorted by due time and runs them on the caller's thread, inside
 * advance().
 */
#include "runtime/ManualClock.h"

namespace runtime {

// Negative delays count as zero. Rising ids keep callbacks with equal due times in scheduling
// order.
Clock::Id ManualClock::schedule(double delayMs, Callback callback) {
    const Id id = next_++;
    queue_.emplace(std::make_pair(now_ + (delayMs > 0 ? delayMs : 0), id), std::move(callback));
    return id;
}

void ManualClock::cancel(Id id) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->first.second == id) {
            queue_.erase(it);
            return;
        }
    }
}

void ManualClock::advance(double ms) {
    const double target = now_ + (ms > 0 ? ms : 0);
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        auto it = queue_.begin();
        now_ = it->first.first;
        // Taken out of the queue before it runs, because the callback may itself schedule or
        // cancel.
        Callback callback = std::move(it->second);
        queue_.erase(it);
        callback();
    }
    now_ = target;
}

// Other callbacks due at that same moment fire too.
bool ManualClock::step() {
    if (queue_.empty()) return false;
    advance(queue_.begin()->first.first - now_);
    return true;
}

ManualClock::Scope::Scope()
    : clock_(std::make_shared<ManualClock>()), previous_(Clock::install(clock_)) {}

ManualClock::Scope::~Scope() {
    Clock::install(previous_);
}

}  // namespace runtime
