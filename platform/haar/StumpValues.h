#pragma once

#include <cstdint>

#include "haar/HaarCascade.h"

namespace haar {

// What a stump of the cascade is at every window size: its weights,
// threshold and values. Kept apart from its scaled rectangles
// (ScaledSize::Node), which are all that scaling writes per size.
struct StumpValues {
    double weight[HaarCascade::MAX_RECTS];
    // The weights as whole numbers where every weight of the cascade is a
    // small whole number, else 0.
    std::int32_t wholeWeight[HaarCascade::MAX_RECTS];
    int rectCount;
    double threshold;
    double value[2];  // [0] right_val, [1] left_val
};

}  // namespace haar
