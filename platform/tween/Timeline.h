#pragma once

#include <memory>
#include <vector>

#include "tween/Animatable.h"

namespace tween {

// Starts animatables at given times after the timeline's own start and
// advances each from then on; complete when all of them are.
class Timeline : public Animatable {
  public:
    // Starts `item` `atSeconds` after the timeline's start.
    Timeline& insert(std::shared_ptr<Animatable> item, double atSeconds = 0);
    // Starts the items one after another, `stagger` seconds apart, the first
    // at `offset`.
    Timeline& insertStaggered(const std::vector<std::shared_ptr<Animatable>>& items, double stagger,
                              double offset = 0);

    void advanceTime(double seconds) override;
    bool isComplete() const override;

    double currentTime() const { return time_; }

  private:
    struct Entry {
        std::shared_ptr<Animatable> item;
        double start;
    };
    std::vector<Entry> entries_;
    double time_ = 0;
};

}  // namespace tween
