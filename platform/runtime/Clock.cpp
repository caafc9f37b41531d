/*
 * Holds the clock in use and forwards the timer functions to whichever one is installed at the
 * time of the call. An id therefore has to be cancelled while the clock that issued it is still
 * installed.
 */
#include "runtime/Clock.h"

#include "runtime/RealClock.h"

namespace runtime {

namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> clock;
    return clock;
}
}  // namespace

Clock& Clock::instance() {
    if (!current()) current() = std::make_shared<RealClock>();
    return *current();
}

// The result is null if no clock was in use yet; installing null makes the next instance() create
// a RealClock.
std::shared_ptr<Clock> Clock::install(std::shared_ptr<Clock> clock) {
    std::shared_ptr<Clock> previous = std::move(current());
    current() = std::move(clock);
    return previous;
}

Clock::Id setTimeout(Clock::Callback callback, double delayMs) {
    return Clock::instance().schedule(delayMs, std::move(callback));
}

void clearTimeout(Clock::Id id) {
    Clock::instance().cancel(id);
}

Clock::Id callLater(Clock::Callback callback) {
    return Clock::instance().schedule(0, std::move(callback));
}

}  // namespace runtime
