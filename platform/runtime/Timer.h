#pragma once

#include "runtime/Clock.h"
#include "runtime/EventDispatcher.h"

namespace runtime {

// A repeating timer on the clock in use. Every `delay` ms while running it
// counts one tick and sends "timer"; after `repeatCount` ticks (0: without
// end) it stops and sends "timerComplete".
class Timer : public EventDispatcher {
  public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    // Starting a running timer changes nothing.
    void start();
    // Stops ticking; the count stays.
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    bool running() const { return scheduled_ != 0; }
    int currentCount() const { return currentCount_; }
    double delay() const { return delay_; }
    void setDelay(double delayMs);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count; }

  private:
    void scheduleNext();
    void tick();

    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    Clock::Id scheduled_ = 0;
};

}  // namespace runtime
