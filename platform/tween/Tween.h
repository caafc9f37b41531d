#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tween/Animatable.h"
#include "tween/Transitions.h"

namespace tween {

// Moves numeric properties of one target from the values they hold when the
// tween starts (after its delay) to given end values over a duration.
//
// Properties are reached through a getter and a setter, so any number can be
// animated. The target is watched through a weak pointer: once it is gone the
// tween ends without touching it and without calling its completion.
//
//   auto t = std::make_shared<Tween>(button, 2.0, transitions::easeOutElastic);
//   t->scaleTo(1).onComplete([] { ... });
class Tween : public Animatable {
  public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    Tween(std::weak_ptr<void> target, double durationSeconds,
          Transition transition = transitions::linear);

    // Animates the property behind `get` / `set` to `end`.
    Tween& animate(Getter get, Setter set, double end);
    // The same for a member pair of the target's own class.
    template <typename T>
    Tween& animate(double (T::*get)() const, void (T::*set)(double), double end);

    // Common display properties, for any target type with these members.
    template <typename T>
    Tween& scaleTo(T& object, double scale);
    template <typename T>
    Tween& moveTo(T& object, double x, double y);
    template <typename T>
    Tween& fadeTo(T& object, double alpha);

    Tween& delay(double seconds);
    Tween& onStart(std::function<void()> callback);
    Tween& onComplete(std::function<void()> callback);

    void advanceTime(double seconds) override;
    bool isComplete() const override;

    double currentTime() const { return currentTime_; }
    double totalTime() const { return duration_; }
    // The transition's value at the current time (0 before the start).
    double progress() const { return progress_; }

  private:
    struct Property {
        Getter get;
        Setter set;
        double start = 0;
        double end = 0;
    };

    std::weak_ptr<void> target_;
    double duration_;
    Transition transition_;
    double delay_ = 0;
    double currentTime_ = 0;
    double progress_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::vector<Property> properties_;
    std::function<void()> onStart_;
    std::function<void()> onComplete_;
};

template <typename T>
Tween& Tween::animate(double (T::*get)() const, void (T::*set)(double), double end) {
    std::weak_ptr<void> weak = target_;
    auto object = [weak] { return static_cast<T*>(weak.lock().get()); };
    return animate([object, get] { return (object()->*get)(); },
                   [object, set](double v) { (object()->*set)(v); }, end);
}

template <typename T>
Tween& Tween::scaleTo(T& object, double scale) {
    animate([&object] { return object.scaleX(); }, [&object](double v) { object.setScaleX(v); },
            scale);
    return animate([&object] { return object.scaleY(); },
                   [&object](double v) { object.setScaleY(v); }, scale);
}

template <typename T>
Tween& Tween::moveTo(T& object, double x, double y) {
    animate([&object] { return object.x(); }, [&object](double v) { object.setX(v); }, x);
    return animate([&object] { return object.y(); }, [&object](double v) { object.setY(v); }, y);
}

template <typename T>
Tween& Tween::fadeTo(T& object, double alpha) {
    return animate([&object] { return object.alpha(); },
                   [&object](double v) { object.setAlpha(v); }, alpha);
}

}  // namespace tween
