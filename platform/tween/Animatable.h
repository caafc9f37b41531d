#pragma once

namespace tween {

// Anything a juggler advances once per frame by the seconds that passed.
class Animatable {
  public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // True once it has nothing left to do; the juggler then drops it.
    virtual bool isComplete() const = 0;
};

}  // namespace tween
