#include "runtime/Timer.h"

namespace runtime {

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() {
    stop();
}

void Timer::start() {
    if (running()) return;
    scheduleNext();
}

void Timer::stop() {
    if (!running()) return;
    Clock::instance().cancel(scheduled_);
    scheduled_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::setDelay(double delayMs) {
    delay_ = delayMs;
    if (running()) {
        stop();
        scheduleNext();
    }
}

void Timer::scheduleNext() {
    scheduled_ = Clock::instance().schedule(delay_, [this] { tick(); });
}

void Timer::tick() {
    scheduled_ = 0;
    ++currentCount_;
    const bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    // Schedule the next tick before the handlers run, so a handler may stop,
    // reset or destroy the timer.
    if (!last) scheduleNext();
    const auto alive = aliveToken();
    dispatchEvent(TIMER);
    if (last && *alive) dispatchEvent(TIMER_COMPLETE);
}

}  // namespace runtime
