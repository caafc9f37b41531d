#pragma once

#include <functional>

namespace tween {

// An ease maps the linear progress of a tween (0 to 1) to the share of the
// way its values have gone; it may overshoot in between (elastic).
using Transition = std::function<double(double)>;

namespace transitions {

double linear(double ratio);
// The common cubic ease-out: (t - 1)^3 + 1.
double easeOutCubic(double ratio);
// The common elastic ease-out with amplitude 1 and period 0.3:
// 2^(-10 t) sin((t - 0.075) 2 pi / 0.3) + 1, exactly 0 at 0 and 1 at 1.
double easeOutElastic(double ratio);

}  // namespace transitions

}  // namespace tween
