/*
 * Loads the sepia weights, one output channel per row of four.
 */
#include "gpu/image/filters/FxSepia.h"

FxSepia::FxSepia() {
    _matrix = {0.3588f, 0.7044f, 0.1368f, 0, 0.299f, 0.587f, 0.114f, 0,
               0.2392f, 0.4696f, 0.0912f, 0, 0,      0,      0,      1};
}
