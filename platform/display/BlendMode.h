#pragma once

namespace display {

// How an object's pixels combine with what lies below. Normal is
// source-over with premultiplied alpha; None writes the pixels unblended
// (opaque backgrounds drawn faster).
enum class BlendMode { Normal, None };

}  // namespace display
