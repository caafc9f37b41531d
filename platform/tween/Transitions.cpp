#include "tween/Transitions.h"

#include <cmath>
#include <numbers>

namespace tween::transitions {

double linear(double ratio) {
    return ratio;
}

double easeOutCubic(double ratio) {
    const double t = ratio - 1;
    return t * t * t + 1;
}

double easeOutElastic(double ratio) {
    // The end points are pinned: the formula gives 1 - 2^-10 sin(...) at 1
    // otherwise, and a tween must land exactly on its end values.
    if (ratio <= 0) return 0;
    if (ratio >= 1) return 1;
    constexpr double period = 0.3;
    constexpr double shift = period / 4;
    return std::pow(2.0, -10 * ratio) * std::sin((ratio - shift) * 2 * std::numbers::pi / period) +
           1;
}

}  // namespace tween::transitions
