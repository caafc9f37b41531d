#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tween/Animatable.h"
#include "tween/DelayedCall.h"

namespace tween {

// Advances every animatable it holds by the frame's elapsed time and drops
// those that are complete. The display frame loop owns one and advances it
// once per frame, so all tweens run on the runtime clock.
class Juggler : public Animatable {
  public:
    void add(std::shared_ptr<Animatable> item);
    // Called after each add; the display's frame loop wakes by it.
    void setOnAdd(std::function<void()> onAdd) { onAdd_ = std::move(onAdd); }
    void remove(const Animatable* item);
    void purge();
    bool contains(const Animatable* item) const;

    // Calls `call` once, `delaySeconds` of frame time from now.
    std::shared_ptr<DelayedCall> delayedCall(std::function<void()> call, double delaySeconds);

    void advanceTime(double seconds) override;
    // A juggler never completes by itself.
    bool isComplete() const override { return false; }

    std::size_t size() const { return items_.size(); }
    double elapsedTime() const { return elapsed_; }

  private:
    std::vector<std::shared_ptr<Animatable>> items_;
    double elapsed_ = 0;
    std::function<void()> onAdd_;
};

}  // namespace tween
