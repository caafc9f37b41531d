#pragma once

#include <map>
#include <utility>

#include "runtime/Clock.h"

namespace runtime {

// A clock that moves only when told to. Installing one for the length of a
// test: `auto clock = ManualClock::installNew();`.
class ManualClock : public Clock {
  public:
    double now() const override { return now_; }
    Id schedule(double delayMs, Callback callback) override;
    void cancel(Id id) override;

    // Moves time forward by `ms`, firing every callback that falls due on the
    // way, each at its own time (callbacks scheduled while firing included).
    void advance(double ms);
    // Fires everything due now, including zero-delay callbacks.
    void flush() { advance(0); }
    // Advances to the next due callback and fires it; false when none waits.
    bool step();
    std::size_t pending() const { return queue_.size(); }

    // Installs a new manual clock; the previous clock comes back when the
    // returned guard goes away.
    class Scope {
      public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ManualClock& operator*() const { return *clock_; }
        ManualClock* operator->() const { return clock_.get(); }

      private:
        std::shared_ptr<ManualClock> clock_;
        std::shared_ptr<Clock> previous_;
    };

  private:
    double now_ = 0;
    Id next_ = 1;
    // Ordered by due time, then by scheduling order.
    std::map<std::pair<double, Id>, Callback> queue_;
};

}  // namespace runtime
