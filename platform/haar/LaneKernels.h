#pragma once

#include <cstdint>
#include <vector>

#include "haar/HaarCascade.h"
#include "haar/ScaledSize.h"
#include "haar/StumpValues.h"

namespace haar {

// The scan's tests of neighbouring windows side by side, in the processor's
// wide lanes (AVX2). Each lane computes, operation for operation, what the
// detector's test of one window does, so the hits are the same either way.
// Where the build or the processor has no such lanes, available() is false
// and every test passes no window.
class LaneKernels {
  public:
    static constexpr int LANES = 4;
    static constexpr int WIDE = 8;

    // Whether this processor can test windows side by side at all.
    static bool available();

    LaneKernels() = default;
    // Tests against the stages of a cascade and the values of its stumps,
    // both kept by the caller for as long as the tests run.
    LaneKernels(const std::vector<HaarCascade::Stage>& stages, const StumpValues* values)
        : stages_(&stages), values_(values) {}

    // The three sum planes at a window's corner, and the element offsets of
    // the window's four corners from it.
    struct SumCorners {
        const std::uint8_t *grey, *square, *edge;
        const std::uint32_t* corners;
    };

    // The edge test and the norm (sigma * W * H * 255) of LANES windows
    // `step` columns apart, the first at `at`, for a size whose squared grey
    // sums fit in 32 bits. Gives the mask of the windows that pass the edge
    // test; their norms go to `norms`.
    static unsigned normLanes(const ScaledSize& size, const SumCorners& at, double* norms,
                              int step);
    // The stages for LANES windows `step` columns apart from the one whose
    // sums start at `window`, with their norms; `live` marks the windows to
    // test. Gives the mask of those that pass.
    unsigned passLanes(const ScaledSize& size, const std::uint8_t* window, const double* norms,
                       unsigned live, int step) const;
    // The same for WIDE windows whose sums lie next to each other (a step of
    // one column, or split sums) of a size whose features fit in 32 bits.
    unsigned passWide(const ScaledSize& size, const std::uint8_t* window, const double* norms,
                      unsigned live) const;

  private:
    // Step is `step` made fixed for 1 and 2, or 0 for any.
    template <int Step>
    static unsigned normLanesBy(const ScaledSize& size, const SumCorners& at, double* norms,
                                int step);
    template <int Step>
    unsigned passLanesBy(const ScaledSize& size, const std::uint8_t* window, const double* norms,
                         unsigned live, int step) const;

    const std::vector<HaarCascade::Stage>* stages_ = nullptr;
    const StumpValues* values_ = nullptr;
};

}  // namespace haar
