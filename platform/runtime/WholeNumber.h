#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace runtime {

// Numbers read from a file or an answer arrive as reals of any size, and
// converting one outside the integer's range is undefined: these two are the
// only ways such a number becomes a whole one.

// `value` truncated toward zero and held within [lo, hi]; NaN counts as 0.
inline std::int64_t clampedWhole(double value, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(value)) return std::clamp<std::int64_t>(0, lo, hi);
    // double(hi) may round up past hi, and anything from there is hi.
    if (value >= double(hi)) return hi;
    if (value <= double(lo)) return lo;
    return std::clamp(std::int64_t(value), lo, hi);
}

// `value` when it is a whole number within [lo, hi], else nothing.
inline std::optional<std::int64_t> wholeIn(double value, std::int64_t lo, std::int64_t hi) {
    if (!(value >= double(lo) && value <= double(hi)) || std::trunc(value) != value) return {};
    const std::int64_t whole = clampedWhole(value, lo, hi);
    if (double(whole) != value) return {};
    return whole;
}

}  // namespace runtime
