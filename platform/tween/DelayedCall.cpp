/*
 * Counts the delay down by each step's seconds, then marks itself done and runs the function once,
 * within a nanosecond's tolerance.
 */
#include "tween/DelayedCall.h"

namespace tween {

DelayedCall::DelayedCall(std::function<void()> call, double delaySeconds)
    : call_(std::move(call)), remaining_(delaySeconds) {}

void DelayedCall::advanceTime(double seconds) {
    if (done_) return;
    remaining_ -= seconds;
    if (remaining_ > 1e-9) return;
    done_ = true;
    auto call = std::move(call_);
    if (call) call();
}

}  // namespace tween
