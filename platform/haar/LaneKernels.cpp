#include "haar/LaneKernels.h"

#include "haar/WorkMemory.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HAAR_HAVE_LANES 1
#endif

namespace haar {

namespace {

#ifdef HAAR_HAVE_LANES
// The 32-bit values of a plane at element offset `at` from `window` and the
// next three positions `Step` elements apart; Step 0 stands for any step,
// whose element offsets of the four positions are in `spread`, and loads
// exactly those four values one by one (faster than a gather on some
// processors). With Step 2 the load takes one element past the last lane:
// for a window's corners that is at most the row's last entry, and for a
// rectangle one pixel past the window at most the next row's first entry,
// which lies inside the working memory even at the plane's end, since the
// grey sums, where rectangles are read, are followed by the other planes.
template <int Step>
__attribute__((target("avx2"))) inline __m128i loadLanes(const std::uint8_t* window,
                                                         std::uint32_t at, __m128i spread) {
    const std::uint8_t* p = window + 4 * std::size_t(at);
    if constexpr (Step == 0) {
        const std::size_t step = std::size_t(_mm_extract_epi32(spread, 1)) * 4;
        return _mm_setr_epi32(int(load32(p)), int(load32(p + step)), int(load32(p + 2 * step)),
                              int(load32(p + 3 * step)));
    } else if constexpr (Step == 1) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    } else {
        static_assert(Step == 2);
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        return _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(eight, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    }
}

// Sums of one rectangle for the four windows, as reals: the sum wraps in 32
// bits as boxSum does; its value with the top bit flipped is read as signed
// and 2^31 added back, both steps exact.
template <int Step>
__attribute__((target("avx2"))) inline __m256d boxLanes(const std::uint8_t* window,
                                                        const std::uint32_t* c, __m128i spread) {
    const __m128i sum =
        _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(loadLanes<Step>(window, c[3], spread),
                                                  loadLanes<Step>(window, c[1], spread)),
                                    loadLanes<Step>(window, c[2], spread)),
                      loadLanes<Step>(window, c[0], spread));
    return _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(sum, _mm_set1_epi32(INT32_MIN))),
                         _mm256_set1_pd(2147483648.0));
}

// Sums of one rectangle over eight neighbouring columns from element offset
// `at` of `window` on, wrapping in 32 bits as boxSum does.
__attribute__((target("avx2"))) inline __m256i loadColumns(const std::uint8_t* window,
                                                           std::uint32_t at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 4 * std::size_t(at)));
}

__attribute__((target("avx2"))) inline __m256i boxColumns(const std::uint8_t* window,
                                                          const std::uint32_t* c) {
    return _mm256_add_epi32(
        _mm256_sub_epi32(_mm256_sub_epi32(loadColumns(window, c[3]), loadColumns(window, c[1])),
                         loadColumns(window, c[2])),
        loadColumns(window, c[0]));
}

// The weighted sum of a node's rectangles over eight neighbouring columns.
__attribute__((target("avx2"))) inline __m256i featureColumns(const std::uint8_t* window,
                                                              const std::uint32_t (*corner)[4],
                                                              const std::int32_t* weight,
                                                              int rects) {
    __m256i f = _mm256_mullo_epi32(boxColumns(window, corner[0]), _mm256_set1_epi32(weight[0]));
    f = _mm256_add_epi32(
        f, _mm256_mullo_epi32(boxColumns(window, corner[1]), _mm256_set1_epi32(weight[1])));
    if (rects > 2) {
        f = _mm256_add_epi32(
            f, _mm256_mullo_epi32(boxColumns(window, corner[2]), _mm256_set1_epi32(weight[2])));
    }
    return f;
}

#endif

}  // namespace

bool LaneKernels::available() {
#ifdef HAAR_HAVE_LANES
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

#ifdef HAAR_HAVE_LANES
// Each lane computes what the detector's test of one window does, operation
// for operation: the rectangle sums wrap in 32 bits, become reals exactly,
// are weighted and added in rectangle order, and the node values are added
// in node order. The unused third rectangle of a node adds 0 there and is
// left out here.
template <int Step>
__attribute__((target("avx2"))) unsigned LaneKernels::passLanesBy(const ScaledSize& s,
                                                                  const std::uint8_t* window,
                                                                  const double* norms,
                                                                  unsigned live, int step) const {
    static_assert(LANES == 4);
    const __m128i spread = _mm_mullo_epi32(_mm_set1_epi32(step), _mm_setr_epi32(0, 1, 2, 3));
    const __m256d norm = _mm256_loadu_pd(norms);
    const ScaledSize::Node* nodes = s.nodes;
    for (const HaarCascade::Stage& stage : *stages_) {
        __m256d stageSum = _mm256_setzero_pd();
        const ScaledSize::Node* node = nodes + stage.firstStump;
        const StumpValues* v = values_ + stage.firstStump;
        for (const ScaledSize::Node* end = node + stage.stumpCount; node != end; ++node, ++v) {
            __m256d feature = _mm256_mul_pd(boxLanes<Step>(window, node->corner[0], spread),
                                            _mm256_set1_pd(v->weight[0]));
            feature = _mm256_add_pd(feature,
                                    _mm256_mul_pd(boxLanes<Step>(window, node->corner[1], spread),
                                                  _mm256_set1_pd(v->weight[1])));
            if (v->rectCount > 2) {
                feature = _mm256_add_pd(
                    feature, _mm256_mul_pd(boxLanes<Step>(window, node->corner[2], spread),
                                           _mm256_set1_pd(v->weight[2])));
            }
            const __m256d limit = _mm256_mul_pd(_mm256_set1_pd(v->threshold), norm);
            const __m256d left = _mm256_cmp_pd(feature, limit, _CMP_LT_OQ);
            stageSum = _mm256_add_pd(stageSum, _mm256_blendv_pd(_mm256_set1_pd(v->value[0]),
                                                                _mm256_set1_pd(v->value[1]), left));
        }
        // Rejected where the sum is less than the threshold, as in passesStages.
        live &= unsigned(_mm256_movemask_pd(
            _mm256_cmp_pd(stageSum, _mm256_set1_pd(stage.threshold), _CMP_NLT_UQ)));
        if (!live) return 0;
    }
    return live;
}

// passLanes for WIDE windows of a size whose features fit in 32 bits: each
// feature is summed exactly in 32-bit integers, which is the whole number
// that the reals of the one-window test hold as well, and then compared and
// added up as there.
__attribute__((target("avx2"))) unsigned LaneKernels::passWide(const ScaledSize& s,
                                                               const std::uint8_t* window,
                                                               const double* norms,
                                                               unsigned live) const {
    static_assert(WIDE == 8);
    const __m256d normLow = _mm256_loadu_pd(norms), normHigh = _mm256_loadu_pd(norms + 4);
    const ScaledSize::Node* nodes = s.nodes;
    for (const HaarCascade::Stage& stage : *stages_) {
        __m256d sumLow = _mm256_setzero_pd(), sumHigh = _mm256_setzero_pd();
        const ScaledSize::Node* node = nodes + stage.firstStump;
        const StumpValues* v = values_ + stage.firstStump;
        for (const ScaledSize::Node* end = node + stage.stumpCount; node != end; ++node, ++v) {
            const __m256i feature =
                featureColumns(window, node->corner, v->wholeWeight, v->rectCount);
            const __m256d threshold = _mm256_set1_pd(v->threshold);
            const __m256d right = _mm256_set1_pd(v->value[0]);
            const __m256d left = _mm256_set1_pd(v->value[1]);
            const __m256d leftLow =
                _mm256_cmp_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(feature)),
                              _mm256_mul_pd(threshold, normLow), _CMP_LT_OQ);
            const __m256d leftHigh =
                _mm256_cmp_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(feature, 1)),
                              _mm256_mul_pd(threshold, normHigh), _CMP_LT_OQ);
            sumLow = _mm256_add_pd(sumLow, _mm256_blendv_pd(right, left, leftLow));
            sumHigh = _mm256_add_pd(sumHigh, _mm256_blendv_pd(right, left, leftHigh));
        }
        const __m256d threshold = _mm256_set1_pd(stage.threshold);
        live &= unsigned(_mm256_movemask_pd(_mm256_cmp_pd(sumLow, threshold, _CMP_NLT_UQ))) |
                unsigned(_mm256_movemask_pd(_mm256_cmp_pd(sumHigh, threshold, _CMP_NLT_UQ))) << 4;
        if (!live) return 0;
    }
    return live;
}

// What the detector's edge test and norm give each of the four windows,
// operation for operation, for windows whose squared grey sums fit in 32
// bits. Gives the mask of the windows that pass the edge test.
template <int Step>
__attribute__((target("avx2"))) unsigned LaneKernels::normLanesBy(const ScaledSize& s,
                                                                  const SumCorners& at,
                                                                  double* norms, int step) {
    const __m128i spread = _mm_mullo_epi32(_mm_set1_epi32(step), _mm_setr_epi32(0, 1, 2, 3));
    const __m256d edges = boxLanes<Step>(at.edge, at.corners, spread);
    // Skipped where the edge sum is less than the limit.
    const unsigned live = unsigned(
        _mm256_movemask_pd(_mm256_cmp_pd(edges, _mm256_set1_pd(s.edgeLimit), _CMP_NLT_UQ)));
    if (!live) return 0;
    const __m256d greyNorm = _mm256_set1_pd(s.greyNorm);
    const __m256d mean = _mm256_div_pd(boxLanes<Step>(at.grey, at.corners, spread), greyNorm);
    const __m256d variance = _mm256_sub_pd(
        _mm256_div_pd(boxLanes<Step>(at.square, at.corners, spread), _mm256_set1_pd(s.squareNorm)),
        _mm256_mul_pd(mean, mean));
    const __m256d sigma =
        _mm256_blendv_pd(_mm256_set1_pd(1.0), _mm256_sqrt_pd(variance),
                         _mm256_cmp_pd(variance, _mm256_setzero_pd(), _CMP_GT_OQ));
    _mm256_storeu_pd(norms, _mm256_mul_pd(sigma, greyNorm));
    return live;
}

__attribute__((target("avx2"))) unsigned LaneKernels::normLanes(const ScaledSize& size,
                                                                const SumCorners& at, double* norms,
                                                                int step) {
    return step == 1   ? normLanesBy<1>(size, at, norms, step)
           : step == 2 ? normLanesBy<2>(size, at, norms, step)
                       : normLanesBy<0>(size, at, norms, step);
}

__attribute__((target("avx2"))) unsigned LaneKernels::passLanes(const ScaledSize& size,
                                                                const std::uint8_t* window,
                                                                const double* norms, unsigned live,
                                                                int step) const {
    return step == 1   ? passLanesBy<1>(size, window, norms, live, step)
           : step == 2 ? passLanesBy<2>(size, window, norms, live, step)
                       : passLanesBy<0>(size, window, norms, live, step);
}
#else
unsigned LaneKernels::normLanes(const ScaledSize&, const SumCorners&, double*, int) {
    return 0;
}
unsigned LaneKernels::passLanes(const ScaledSize&, const std::uint8_t*, const double*, unsigned,
                                int) const {
    return 0;
}
unsigned LaneKernels::passWide(const ScaledSize&, const std::uint8_t*, const double*,
                               unsigned) const {
    return 0;
}
#endif

}  // namespace haar
