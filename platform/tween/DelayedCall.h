#pragma once

#include <functional>

#include "tween/Animatable.h"

namespace tween {

// Calls a function once, after a delay measured in frame time.
class DelayedCall : public Animatable {
  public:
    DelayedCall(std::function<void()> call, double delaySeconds);

    void advanceTime(double seconds) override;
    bool isComplete() const override { return done_; }
    // Drops the call without running it.
    void cancel() { done_ = true; }

  private:
    std::function<void()> call_;
    double remaining_;
    bool done_ = false;
};

}  // namespace tween
