#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace runtime {

// The source of time and of delayed callbacks for the whole program.
//
// The app runs on RealClock, which the host event loop drives. Tests install a
// ManualClock and advance it by hand; it fires due callbacks in time order
// (ties in the order they were scheduled), so timers, tweens and frames are
// seen in the same order at the same times every run.
class Clock {
  public:
    using Callback = std::function<void()>;
    using Id = std::uint64_t;

    virtual ~Clock() = default;

    // Milliseconds since the clock started.
    virtual double now() const = 0;
    // Calls `callback` once, `delayMs` from now (0: on a later turn, never
    // inside this call). Returns an id for cancel().
    virtual Id schedule(double delayMs, Callback callback) = 0;
    // Cancelling an id that already fired or never existed does nothing.
    virtual void cancel(Id id) = 0;

    // The clock in use; a RealClock until another one is installed.
    static Clock& instance();
    // Installs `clock` as the clock in use and returns the previous one.
    static std::shared_ptr<Clock> install(std::shared_ptr<Clock> clock);
};

// Calls `callback` once after `delayMs` on the clock in use; returns its id.
Clock::Id setTimeout(Clock::Callback callback, double delayMs);
void clearTimeout(Clock::Id id);
// On a later turn of the event loop.
Clock::Id callLater(Clock::Callback callback);

}  // namespace runtime
