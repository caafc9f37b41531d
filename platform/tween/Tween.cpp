#include "tween/Tween.h"

#include <algorithm>

namespace tween {

Tween::Tween(std::weak_ptr<void> target, double durationSeconds, Transition transition)
    : target_(std::move(target)),
      duration_(std::max(0.0, durationSeconds)),
      transition_(transition ? std::move(transition) : Transition(transitions::linear)) {}

Tween& Tween::animate(Getter get, Setter set, double end) {
    properties_.push_back({std::move(get), std::move(set), 0, end});
    return *this;
}

Tween& Tween::delay(double seconds) {
    // The delay is kept as time before zero, so currentTime counts from the
    // real start of the movement.
    currentTime_ = currentTime_ + delay_ - seconds;
    delay_ = seconds;
    return *this;
}

Tween& Tween::onStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

bool Tween::isComplete() const {
    return finished_;
}

void Tween::advanceTime(double seconds) {
    if (finished_ || seconds < 0) return;
    currentTime_ = std::min(duration_, currentTime_ + seconds);
    if (currentTime_ < 0) return;

    // Hold the target for the length of this step; a gone target ends the
    // tween quietly.
    const std::shared_ptr<void> target = target_.lock();
    if (!target) {
        finished_ = true;
        return;
    }
    if (!started_) {
        started_ = true;
        for (auto& property : properties_) property.start = property.get();
        if (onStart_) onStart_();
    }
    const double ratio = duration_ == 0 ? 1.0 : currentTime_ / duration_;
    progress_ = transition_(ratio);
    for (auto& property : properties_) {
        property.set(property.start + (property.end - property.start) * progress_);
    }
    if (currentTime_ >= duration_) {
        finished_ = true;
        // Moved out first: the callback may drop the last owner of this tween.
        auto done = std::move(onComplete_);
        if (done) done();
    }
}

}  // namespace tween
