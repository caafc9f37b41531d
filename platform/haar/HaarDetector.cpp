#include "haar/HaarDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "haar/CascadeDocument.h"
#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"
#include "runtime/WorkerPool.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HAAR_HAVE_LANES 1
#endif

namespace haar {

namespace {

// Work per thread in units of a window of twice the cascade's size, the
// smallest of the scan; a larger window costs about as many units as it is
// that many times wider, since more of them pass the edge test and more of
// their reads miss the caches. A thousand units are 60 to 150 microseconds
// of scanning, a few times what waking a sleeping thread costs, so even the
// few large windows of the second step share their work.
constexpr std::size_t WINDOWS_PER_THREAD = 1000;
constexpr int WINDOWS_PER_JOB = 32;
// Rows of windows of the smallest size in one job.
constexpr int ROWS_PER_JOB = 8;
constexpr std::size_t SUM_PIXELS_PER_THREAD = 20000;
// Bands of rows per thread in the running sums: enough that a thread held up
// by others leaves its share to them, few enough that joining the bands,
// one after the other, stays short.
constexpr std::size_t BANDS_PER_THREAD = 3;
// Weights up to this size count as whole weights: the scan then sums a
// feature in 64-bit integers, which no window of a map that fits in memory
// can overflow.
constexpr double WHOLE_WEIGHT_LIMIT = 1024;

// A real converted to int by truncation, or nothing when it is not a number or
// does not fit.
std::optional<int> truncated(double v) {
    if (!std::isfinite(v) || v < 0 || v >= double(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return int(v);
}

// Sum of a plane of running sums over the rectangle whose corners are at
// element offsets c00 (top-left) .. c11 (bottom-right, exclusive) from `base`.
// Unsigned arithmetic wraps, so the result is exact whenever the true sum
// fits in 32 bits, even where the running sums themselves have wrapped.
inline std::uint32_t boxSum(const std::uint8_t* plane, std::size_t base, std::size_t c01,
                            std::size_t c10, std::size_t c11) {
    return load32(plane + 4 * (base + c11)) - load32(plane + 4 * (base + c01)) -
           load32(plane + 4 * (base + c10)) + load32(plane + 4 * base);
}

#ifdef HAAR_HAVE_LANES
// The 32-bit values of a plane at element offset `at` from `window` and the
// next three positions `Step` elements apart; Step 0 stands for any step,
// whose element offsets of the four positions are in `spread`, and loads
// exactly those four values one by one (faster than a gather on some
// processors). With Step 2 the load takes one
// element past the last lane: for a window's corners that is at most the
// row's last entry, and for a rectangle one pixel past the window at most
// the next row's first entry, which lies inside the working memory even at
// the plane's end, since the grey sums, where rectangles are read, are
// followed by the other planes.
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

// Whether the processor evaluates windows side by side (AVX2).
bool lanesAvailable() {
#ifdef HAAR_HAVE_LANES
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

}  // namespace

bool HaarDetector::sideBySideAvailable() {
    return lanesAvailable();
}

// One stump with its rectangles scaled to a window size: element offsets of
// the four corners (top-left, top-right, bottom-left, bottom-right) from the
// window's corner. Unused rectangles weigh 0 at offset 0, so every stump is
// evaluated the same way without a branch on its rectangle count.
struct HaarDetector::ScaledNode {
    std::uint32_t corner[HaarCascade::MAX_RECTS][4];
};

// What a stump is at every window size: its weights, threshold and values.
// Kept apart from the corners, which are all that scaling writes per size.
struct HaarDetector::StumpValues {
    double weight[HaarCascade::MAX_RECTS];
    std::int32_t wholeWeight[HaarCascade::MAX_RECTS];
    int rectCount;
    double threshold;
    double value[2];  // [0] right_val, [1] left_val
};

struct HaarDetector::ScaledSize {
    using Node = ScaledNode;
    int width, height, stepX, stepY;
    double edgeLimit;   // W * H * edge density
    double greyNorm;    // W * H * 255
    double squareNorm;  // W * H * 65025
    // Squared grey sums of a whole window can pass 32 bits; the window is then
    // summed in bands of `bandRows` rows, each of which stays below 2^32.
    int bandRows;
    bool wholeWeights;  // every weight a whole number of small size
    // Whole weights small enough that every feature of the size, and every
    // weighted rectangle sum in it, fits in 31 bits.
    bool featuresIn32Bits;
    // The step whose split grey sums the features are read from, with
    // their corners as offsets in that layout; 0 for the grey sums as they
    // are.
    int split;
    const std::uint8_t* splitSums;  // the split sums for `split`
    std::size_t splitStride;        // their entries per row
    const Node* nodes;              // in cascade order
};

std::size_t HaarDetector::workAreaSize(int width, int height) {
    return WorkMemory::powerOfTwoAtLeast(12 * planeEntries(width, height));
}

std::size_t HaarDetector::planeEntries(int width, int height) {
    return (std::size_t(width) + 1) * (std::size_t(height) + 1);
}

HaarDetector::HaarDetector() = default;
HaarDetector::~HaarDetector() = default;

void HaarDetector::setStepsPerCycle(int steps) {
    if (steps != 1 && steps != 2) {
        throw std::invalid_argument("haar::HaarDetector::setStepsPerCycle: 1 or 2 steps, not " +
                                    std::to_string(steps));
    }
    stepsPerCycle_ = steps;
}

int HaarDetector::stepFor(int side) const {
    return std::max(1, truncated(side * stepIncrement_ + 0.5).value_or(1));
}

bool HaarDetector::setup(std::uint8_t* area, std::shared_ptr<const raster::BitmapData> map,
                         const CascadeDocument& document, std::string& error) {
    if (!area || !map || !edges_) {
        throw std::invalid_argument("haar::HaarDetector::setup: needs an area, a map and edges");
    }
    cascade_ = HaarCascade::read(document, error);
    if (!cascade_) return false;
    area_ = area;
    map_ = std::move(map);
    mapWidth_ = map_->width();
    mapHeight_ = map_->height();
    currentStep_ = -1;
    hits_.clear();

    sizes_.clear();
    const int cw = cascade_->width(), ch = cascade_->height();
    auto w = truncated(cw * baseScale_), h = truncated(ch * baseScale_);
    while (w && h && *w <= mapWidth_ && *h <= mapHeight_ && *w >= cw && *h >= ch) {
        sizes_.push_back({*w, *h});
        const auto nw = truncated(*w * scaleIncrement_), nh = truncated(*h * scaleIncrement_);
        // A factor that does not grow the window would repeat it for ever.
        if (!nw || !nh || (*nw <= *w && *nh <= *h)) break;
        w = nw;
        h = nh;
    }
    const std::size_t n = sizes_.size();
    firstStepSizes_ = stepsPerCycle_ == 1 ? n : std::min(n, std::size_t(n / 2.0 + 1));
    // The cascade is scaled to every size here, one size per thread, into one
    // table that each thread fills in its own part, so the scan itself
    // allocates nothing but its hits.
    const auto& rects = cascade_->rects();
    wholeWeights_ = std::all_of(rects.begin(), rects.end(), [](const HaarCascade::Rect& r) {
        return r.weight == std::trunc(r.weight) && std::abs(r.weight) <= WHOLE_WEIGHT_LIMIT;
    });
    const std::size_t stumps = cascade_->stumps().size();
    scaled_.assign(n, ScaledSize{});
    nodes_.reset(new ScaledNode[n * stumps]);
    values_.reset(new StumpValues[stumps]);
    auto valuesOf = [&](const HaarCascade::Stump& stump) {
        StumpValues v{};
        v.threshold = stump.threshold;
        v.value[0] = stump.rightVal;
        v.value[1] = stump.leftVal;
        v.rectCount = stump.rectCount;
        for (int k = 0; k < stump.rectCount; ++k) {
            const double weight = rects[std::size_t(stump.firstRect + k)].weight;
            v.weight[k] = weight;
            v.wholeWeight[k] = wholeWeights_ ? std::int32_t(weight) : 0;
        }
        return v;
    };
    // The thread that scales a size also takes its share of the stumps'
    // values, which no scaling reads.
    const std::size_t parts = std::max<std::size_t>(n, 1);
    runtime::WorkerPool::run(parts, parts, [&](std::size_t i) {
        if (i < n) scaled_[i] = scale(sizes_[i], nodes_.get() + i * stumps);
        for (std::size_t j = stumps * i / parts; j < stumps * (i + 1) / parts; ++j) {
            values_[j] = valuesOf(cascade_->stumps()[j]);
        }
    });
    // One set of split sums for each step that a size reads them for.
    std::size_t splitEntries = 0;
    for (int k = 2; k <= MAX_SPLIT; ++k) {
        splitAt_[k].reset();
        for (const ScaledSize& size : scaled_) {
            if (size.split != k) continue;
            splitAt_[k] = splitEntries;
            splitEntries += std::size_t(mapHeight_ + 1) * std::size_t(k) * splitPart(k);
            break;
        }
    }
    splitSums_.reset(splitEntries ? new std::uint32_t[splitEntries] : nullptr);
    for (ScaledSize& size : scaled_) {
        size.splitSums =
            size.split
                ? reinterpret_cast<const std::uint8_t*>(splitSums_.get() + *splitAt_[size.split])
                : nullptr;
    }
    return true;
}

std::uint32_t HaarDetector::splitPart(int step) const {
    return std::uint32_t((mapWidth_ + 1 + step - 1) / step);
}

const std::uint8_t* HaarDetector::stageWindow(const ScaledSize& s, int x, int y) const {
    if (s.split) {
        return s.splitSums +
               4 * (std::size_t(y) * s.splitStride + std::size_t(x) / std::size_t(s.split));
    }
    return area_ + 4 * (std::size_t(y) * (std::size_t(mapWidth_) + 1) + std::size_t(x));
}

void HaarDetector::step() {
    if (!cascade_) throw std::logic_error("haar::HaarDetector::step: not set up");
    const int next = (currentStep_ + 1) % stepsPerCycle_;
    if (next == 0) {
        hits_.clear();
        if (imageUpdate_) imageUpdate_();
        buildSums();
        scanSizes(0, firstStepSizes_);
    } else {
        scanSizes(firstStepSizes_, sizes_.size());
    }
    currentStep_ = next;
}

void HaarDetector::buildSums() {
    const int w = mapWidth_, h = mapHeight_;
    const std::size_t stride = std::size_t(w) + 1;
    const std::size_t entries = planeEntries(w, h);
    std::uint8_t* grey = area_;
    std::uint8_t* square = area_ + 4 * entries;
    std::uint8_t* edge = area_ + 8 * entries;
    // Entry (x, y), for x from 0 to the map's width and y from 0 to its
    // height, sums the pixels left of column x and above row y; row 0 and
    // column 0 are 0. Every rectangle of a window at (x, y) ends at most one
    // pixel past the window, at x + W + 1 <= map width (and likewise down),
    // since the scan keeps x + W < map width: all its corners are entries.
    //
    // Rows 1 to h go in bands, a few for every thread. First every band but
    // the last sums its own pixels, which gives the row that the band adds
    // to those below it; these rows are added up band after band. Then each
    // band writes its rows: a row gets the sums along the pixel row above it
    // plus the row before it, for the band's first row the sums of the bands
    // above. Each entry of the planes is written once, and the sums wrap the
    // same way in any order of adding, so they come out as in one walk down
    // the map.
    const std::size_t threads =
        runtime::WorkerPool::threadsFor(std::size_t(h), stride, SUM_PIXELS_PER_THREAD);
    const std::size_t bandRows =
        (std::size_t(h) + BANDS_PER_THREAD * threads - 1) / (BANDS_PER_THREAD * threads);
    const std::size_t bands = (std::size_t(h) + bandRows - 1) / bandRows;
    auto firstRow = [&](std::size_t band) { return 1 + band * bandRows; };
    auto lastRow = [&](std::size_t band) {
        return std::min<std::size_t>(std::size_t(h), (band + 1) * bandRows);
    };
    // The three quantities of the pixels of map row y - 1, x from 1.
    const raster::BitmapData& map = *map_;
    struct Pixels {
        const std::uint32_t* grey;
        const std::uint8_t* edges;
    };
    auto pixelsAbove = [&](std::size_t y) {
        return Pixels{map.scanLine(int(y) - 1), edges_ + 4 * (y - 1) * std::size_t(w)};
    };
    // Per band, three rows of stride entries: the sums of every band above.
    // Each band's are cleared by the thread that first writes them; those of
    // the first band, above which there is nothing, here.
    const std::unique_ptr<std::uint32_t[]> above(new std::uint32_t[bands * 3 * stride]);
    auto aboveBand = [&](std::size_t band, int plane) {
        return above.get() + (band * 3 + std::size_t(plane)) * stride;
    };
    std::fill_n(aboveBand(0, 0), 3 * stride, 0);
    if (bands > 1) {
        runtime::WorkerPool::run(bands - 1, threads, [&](std::size_t band) {
            // The band's column totals, then their sums along the row, into
            // the entry of the band below.
            std::fill_n(aboveBand(band + 1, 0), 3 * stride, 0);
            std::uint32_t* const g = aboveBand(band + 1, 0);
            std::uint32_t* const q = aboveBand(band + 1, 1);
            std::uint32_t* const e = aboveBand(band + 1, 2);
            for (std::size_t y = firstRow(band); y <= lastRow(band); ++y) {
                const Pixels p = pixelsAbove(y);
                for (int x = 1; x <= w; ++x) {
                    const std::uint32_t v = p.grey[x - 1] & 0xFF;
                    g[x] += v;
                    q[x] += v * v;
                    e[x] += p.edges[4 * std::size_t(x - 1)];
                }
            }
            for (std::size_t x = 2; x < stride; ++x) {
                g[x] += g[x - 1];
                q[x] += q[x - 1];
                e[x] += e[x - 1];
            }
        });
        for (std::size_t band = 2; band < bands; ++band) {
            for (int plane = 0; plane < 3; ++plane) {
                std::uint32_t* const target = aboveBand(band, plane);
                const std::uint32_t* const source = aboveBand(band - 1, plane);
                for (std::size_t x = 1; x < stride; ++x) target[x] += source[x];
            }
        }
    }
    // A row of grey sums, once written, split for every step that needs it.
    auto splitRow = [&](std::size_t y) {
        const std::uint8_t* const from = grey + 4 * y * stride;
        for (int k = 2; k <= MAX_SPLIT; ++k) {
            if (!splitAt_[k]) continue;
            const std::size_t part = splitPart(k);
            std::uint32_t* const to = splitSums_.get() + *splitAt_[k] + y * std::size_t(k) * part;
            for (std::size_t r = 0; r < std::size_t(k); ++r) {
                std::uint32_t* const into = to + r * part;
                for (std::size_t j = 0, x = r; x < stride; ++j, x += std::size_t(k)) {
                    into[j] = load32(from + 4 * x);
                }
            }
        }
    };
    runtime::WorkerPool::run(bands, threads, [&](std::size_t band) {
        if (band == 0) {
            for (std::uint8_t* plane : {grey, square, edge}) std::fill_n(plane, 4 * stride, 0);
            splitRow(0);
        }
        for (std::size_t y = firstRow(band); y <= lastRow(band); ++y) {
            const std::size_t row = y * stride;
            const Pixels p = pixelsAbove(y);
            // The entries above this row: the row before, or for the band's
            // first row the sums of the bands above.
            const bool first = y == firstRow(band);
            auto before = [&](const std::uint8_t* plane, int index) {
                return first ? reinterpret_cast<const std::uint8_t*>(aboveBand(band, index))
                             : plane + 4 * (row - stride);
            };
            const std::uint8_t* const aboveGrey = before(grey, 0);
            const std::uint8_t* const aboveSquare = before(square, 1);
            const std::uint8_t* const aboveEdge = before(edge, 2);
            std::uint32_t g = 0, q = 0, e = 0;
            store32(grey + 4 * row, 0);
            store32(square + 4 * row, 0);
            store32(edge + 4 * row, 0);
            for (int x = 1; x <= w; ++x) {
                const std::uint32_t v = p.grey[x - 1] & 0xFF;
                g += v;
                q += v * v;
                // Only the low 8 bits of an edge value count.
                e += p.edges[4 * std::size_t(x - 1)];
                const std::size_t at = 4 * std::size_t(x);
                store32(grey + 4 * row + at, g + load32(aboveGrey + at));
                store32(square + 4 * row + at, q + load32(aboveSquare + at));
                store32(edge + 4 * row + at, e + load32(aboveEdge + at));
            }
            splitRow(y);
        }
    });
}

HaarDetector::ScaledSize HaarDetector::scale(const WindowSize& size, ScaledNode* nodes) const {
    ScaledSize s;
    s.width = size.width;
    s.height = size.height;
    s.stepX = stepFor(size.width);
    s.stepY = stepFor(size.height);
    const double area = double(size.width) * double(size.height);
    s.edgeLimit = area * edgesDensity_;
    s.greyNorm = area * 255.0;
    s.squareNorm = area * 65025.0;
    const double rowsPerBand = std::floor(4294967295.0 / (65025.0 * size.width));
    s.bandRows = int(std::min<double>(size.height, std::max(1.0, rowsPerBand)));
    const int cw = cascade_->width(), ch = cascade_->height();
    const std::uint32_t stride = std::uint32_t(mapWidth_) + 1;
    const auto& rects = cascade_->rects();
    s.wholeWeights = wholeWeights_;
    // Rectangle values are whole numbers from 0 to the cascade's window size,
    // so each scaled value comes from a small table made once per size.
    std::vector<int> alongX(std::size_t(cw) + 1), alongY(std::size_t(ch) + 1);
    for (int v = 0; v <= cw; ++v) alongX[std::size_t(v)] = int(v * double(size.width) / cw + 0.5);
    for (int v = 0; v <= ch; ++v) alongY[std::size_t(v)] = int(v * double(size.height) / ch + 0.5);
    s.nodes = nodes;
    // Whether every feature and every weighted rectangle sum of the size
    // fits in 31 bits: the largest value their terms can add up to.
    s.featuresIn32Bits = s.wholeWeights;
    for (const HaarCascade::Stump& stump : cascade_->stumps()) {
        if (!s.featuresIn32Bits) break;
        double largest = 0;
        for (int k = 0; k < stump.rectCount; ++k) {
            const HaarCascade::Rect& r = rects[std::size_t(stump.firstRect + k)];
            largest += std::abs(r.weight) * 255.0 * alongX[std::size_t(r.width)] *
                       alongY[std::size_t(r.height)];
        }
        s.featuresIn32Bits = largest < 2147483648.0;
    }
    const bool wholeBands = s.bandRows >= s.height;
    s.split = sideBySide_ && lanesAvailable() && wholeBands && s.featuresIn32Bits && s.stepX >= 2 &&
                      s.stepX <= MAX_SPLIT
                  ? s.stepX
                  : 0;
    s.splitSums = nullptr;  // laid out once every size is scaled
    // The element offset of a corner (x, y) from the window's corner, in the
    // grey sums or in their split for the size's step: every window's x is
    // a multiple of that step, so a corner x columns along lies in part
    // x % k, x / k entries along from the window's own entry.
    const std::uint32_t part = s.split ? splitPart(s.split) : 0;
    s.splitStride = std::size_t(s.split) * part;
    auto offset = [&](int x, int y) {
        if (!s.split) return std::uint32_t(y) * stride + std::uint32_t(x);
        const std::uint32_t k = std::uint32_t(s.split);
        return std::uint32_t(y) * k * part + std::uint32_t(x) % k * part + std::uint32_t(x) / k;
    };
    for (const HaarCascade::Stump& stump : cascade_->stumps()) {
        ScaledSize::Node node{};
        for (int k = 0; k < stump.rectCount; ++k) {
            const HaarCascade::Rect& r = rects[std::size_t(stump.firstRect + k)];
            // Offset and size are rounded each on its own and taken as they
            // come: a rectangle that ends on the window's edge may reach one
            // pixel past it, which the sum planes hold (see buildSums). More
            // is impossible: each rounding adds at most one half, and the
            // cascade keeps its rectangles inside its window.
            const int x = alongX[std::size_t(r.x)];
            const int y = alongY[std::size_t(r.y)];
            const int w = alongX[std::size_t(r.width)];
            const int h = alongY[std::size_t(r.height)];
            node.corner[k][0] = offset(x, y);
            node.corner[k][1] = offset(x + w, y);
            node.corner[k][2] = offset(x, y + h);
            node.corner[k][3] = offset(x + w, y + h);
        }
        *nodes++ = node;
    }
    return s;
}

template <bool WholeWeights>
bool HaarDetector::passesStages(const ScaledSize& s, const std::uint8_t* window,
                                double norm) const {
    auto box = [window](const std::uint32_t* c) {
        return load32(window + 4 * std::size_t(c[3])) - load32(window + 4 * std::size_t(c[1])) -
               load32(window + 4 * std::size_t(c[2])) + load32(window + 4 * std::size_t(c[0]));
    };
    const ScaledSize::Node* nodes = s.nodes;
    for (const HaarCascade::Stage& stage : cascade_->stages()) {
        double stageSum = 0;
        const ScaledSize::Node* node = nodes + stage.firstStump;
        const StumpValues* v = values_.get() + stage.firstStump;
        for (const ScaledSize::Node* end = node + stage.stumpCount; node != end; ++node, ++v) {
            // Summed in rectangle order; the unused rectangles add 0. With whole
            // weights the sum is a whole number well below 2^53, so integer
            // arithmetic gives exactly the value that reals would, and an
            // unused third rectangle is left out: the branch follows the
            // fixed order of the nodes, which the predictor learns.
            double feature;
            if constexpr (WholeWeights) {
                std::int64_t whole = std::int64_t(box(node->corner[0])) * v->wholeWeight[0] +
                                     std::int64_t(box(node->corner[1])) * v->wholeWeight[1];
                if (v->rectCount > 2)
                    whole += std::int64_t(box(node->corner[2])) * v->wholeWeight[2];
                feature = double(whole);
            } else {
                feature = double(box(node->corner[0])) * v->weight[0];
                feature += double(box(node->corner[1])) * v->weight[1];
                feature += double(box(node->corner[2])) * v->weight[2];
            }
            // Picking by index keeps this data-dependent choice free of a branch.
            stageSum += v->value[feature < v->threshold * norm];
        }
        if (stageSum < stage.threshold) return false;
    }
    return true;
}

#ifdef HAAR_HAVE_LANES
// Each lane computes what passesStages does, operation for operation: the
// rectangle sums wrap in 32 bits, become reals exactly, are weighted and
// added in rectangle order, and the node values are added in node order. The
// unused third rectangle of a node adds 0 in passesStages and is left out here.
template <int Step>
__attribute__((target("avx2"))) unsigned HaarDetector::passLanes(const ScaledSize& s,
                                                                 const std::uint8_t* window,
                                                                 const double* norms, unsigned live,
                                                                 int step) const {
    static_assert(LANES == 4);
    const __m128i spread = _mm_mullo_epi32(_mm_set1_epi32(step), _mm_setr_epi32(0, 1, 2, 3));
    const __m256d norm = _mm256_loadu_pd(norms);
    const ScaledSize::Node* nodes = s.nodes;
    for (const HaarCascade::Stage& stage : cascade_->stages()) {
        __m256d stageSum = _mm256_setzero_pd();
        const ScaledSize::Node* node = nodes + stage.firstStump;
        const StumpValues* v = values_.get() + stage.firstStump;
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
// that the reals of passesStages hold as well, and then compared and added
// up as there.
__attribute__((target("avx2"))) unsigned HaarDetector::passWide(const ScaledSize& s,
                                                                const std::uint8_t* window,
                                                                const double* norms,
                                                                unsigned live) const {
    static_assert(WIDE == 8);
    const __m256d normLow = _mm256_loadu_pd(norms), normHigh = _mm256_loadu_pd(norms + 4);
    const ScaledSize::Node* nodes = s.nodes;
    for (const HaarCascade::Stage& stage : cascade_->stages()) {
        __m256d sumLow = _mm256_setzero_pd(), sumHigh = _mm256_setzero_pd();
        const ScaledSize::Node* node = nodes + stage.firstStump;
        const StumpValues* v = values_.get() + stage.firstStump;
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

// What the edge test and the norm of scanRow give each of the four windows,
// operation for operation, for windows whose squared grey sums fit in 32
// bits. Gives the mask of the windows that pass the edge test.
template <int Step>
__attribute__((target("avx2"))) unsigned HaarDetector::normLanes(const ScaledSize& s,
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
#else
template <int Step>
unsigned HaarDetector::passLanes(const ScaledSize&, const std::uint8_t*, const double*, unsigned,
                                 int) const {
    return 0;
}
template <int Step>
unsigned HaarDetector::normLanes(const ScaledSize&, const SumCorners&, double*, int) {
    return 0;
}
unsigned HaarDetector::passWide(const ScaledSize&, const std::uint8_t*, const double*,
                                unsigned) const {
    return 0;
}
#endif

void HaarDetector::scanRow(const ScaledSize& s, int y, int xFrom, int xTo,
                           std::vector<DetectionRect>& out) const {
    const std::size_t entries = planeEntries(mapWidth_, mapHeight_);
    const std::uint8_t* grey = area_;
    const std::uint8_t* square = area_ + 4 * entries;
    const std::uint8_t* edge = area_ + 8 * entries;
    const std::size_t stride = std::size_t(mapWidth_) + 1;  // entries per row of a plane
    const std::size_t c01 = s.width, c10 = s.height * stride, c11 = c10 + s.width;
    const int xEnd = std::min(mapWidth_ - s.width, xTo);
    const std::size_t row = std::size_t(y) * stride;

    // The edge test, then the norm of the window: sigma * W * H * 255.
    auto normAt = [&](int x, double& norm) {
        const std::size_t base = row + x;
        if (double(boxSum(edge, base, c01, c10, c11)) < s.edgeLimit) return false;
        const double sum = boxSum(grey, base, c01, c10, c11);
        double squares;
        if (s.bandRows >= s.height) {
            squares = boxSum(square, base, c01, c10, c11);
        } else {
            std::uint64_t total = 0;
            for (int r = 0; r < s.height; r += s.bandRows) {
                const std::size_t rows = std::size_t(std::min(s.bandRows, s.height - r));
                total +=
                    boxSum(square, base + r * stride, c01, rows * stride, rows * stride + s.width);
            }
            squares = double(total);
        }
        const double mean = sum / s.greyNorm;
        const double variance = squares / s.squareNorm - mean * mean;
        const double sigma = variance > 0 ? std::sqrt(variance) : 1.0;
        // F / (W * H * 255) < threshold * sigma, with the division moved across.
        norm = sigma * s.greyNorm;
        return true;
    };
    auto passes = [&](int x, double norm) {
        const std::uint8_t* window = stageWindow(s, x, y);
        return s.wholeWeights ? passesStages<true>(s, window, norm)
                              : passesStages<false>(s, window, norm);
    };

    int x = xFrom;
    // LANES neighbouring windows read their sums side by side and are tested
    // together: with a step of one or two columns in plain loads, with a
    // larger one value by value; a group with a single window that passes
    // the edge test goes the plain way. Sizes that read split sums find
    // their windows' features next to each other as with a step of one.
    const int step = s.stepX;
    const int stageStep = s.split ? 1 : step;
    const bool wholeBands = s.bandRows >= s.height;
    const std::uint32_t corners[4] = {0, std::uint32_t(c01), std::uint32_t(c10),
                                      std::uint32_t(c11)};
    // Of a group of `count` windows from x on, those that passed the edge
    // test (`live`) are tested, a single one the plain way, more together by
    // `together` given their sums; the hits are recorded.
    auto testGroup = [&](int x, int count, unsigned live, const double* norms, auto together) {
        if (!live) return;
        unsigned passed;
        if ((live & (live - 1)) == 0) {
            const int i = std::countr_zero(live);
            passed = passes(x + i * step, norms[i]) ? live : 0;
        } else {
            passed = together(stageWindow(s, x, y));
        }
        for (int i = 0; i < count; ++i) {
            if (passed & (1u << i)) out.push_back({x + i * step, y, s.width, s.height});
        }
    };
    // The edge test and the norms of four windows from x on.
    auto normsOf = [&](int x, double* norms) {
        const std::size_t base = 4 * (row + x);
        const SumCorners at{grey + base, square + base, edge + base, corners};
        return step == 1   ? normLanes<1>(s, at, norms, step)
               : step == 2 ? normLanes<2>(s, at, norms, step)
                           : normLanes<0>(s, at, norms, step);
    };
    // Sizes whose features fit in 32 bits go WIDE windows at a time with
    // a step of one column or from split sums, the rest of the row as below.
    if (sideBySide_ && lanesAvailable() && wholeBands && s.featuresIn32Bits && stageStep == 1) {
        for (; x + (WIDE - 1) * step < xEnd; x += WIDE * step) {
            double norms[WIDE];
            unsigned live = 0;
            for (int half = 0; half < WIDE; half += LANES) {
                live |= normsOf(x + half * step, norms + half) << half;
            }
            testGroup(x, WIDE, live, norms,
                      [&](const std::uint8_t* window) { return passWide(s, window, norms, live); });
        }
    }
    if (sideBySide_ && lanesAvailable()) {
        for (; x + (LANES - 1) * step < xEnd; x += LANES * step) {
            double norms[LANES] = {1, 1, 1, 1};
            unsigned live = 0;
            if (wholeBands) {
                live = normsOf(x, norms);
            } else {
                for (int i = 0; i < LANES; ++i) {
                    if (normAt(x + i * step, norms[i])) live |= 1u << i;
                }
            }
            testGroup(x, LANES, live, norms, [&](const std::uint8_t* window) {
                return stageStep == 1   ? passLanes<1>(s, window, norms, live, step)
                       : stageStep == 2 ? passLanes<2>(s, window, norms, live, step)
                                        : passLanes<0>(s, window, norms, live, step);
            });
        }
    }
    for (; x < xEnd; x += step) {
        double norm;
        if (normAt(x, norm) && passes(x, norm)) out.push_back({x, y, s.width, s.height});
    }
}

void HaarDetector::scanSizes(std::size_t from, std::size_t to) {
    struct Job {
        std::size_t size;  // index from `from`
        int yFrom, yTo;    // rows of windows from yFrom up to, not including, yTo
        int xFrom, xTo;    // columns from xFrom up to, not including, xTo
    };
    std::vector<Job> jobs;
    // A thread is worth starting only for about a thousand windows. Jobs are
    // blocks of a few rows by a few dozen windows, so that the large sizes,
    // with few rows of costly windows, still spread over all threads, and a
    // thread that scans a block finds most of the sums that one row of
    // windows reads still in its caches for the next.
    std::size_t cost = 0;
    const int unit = 2 * cascade_->width();
    for (std::size_t i = from; i < to; ++i) {
        const WindowSize& size = sizes_[i];
        const int stepX = stepFor(size.width), xEnd = mapWidth_ - size.width;
        const int stepY = stepFor(size.height), yEnd = mapHeight_ - size.height;
        const int perRow = (xEnd - 1) / stepX + 1;
        const std::size_t windowCost = std::size_t(std::max(1, size.width / unit));
        // Fewer rows for costlier windows, so that a job costs about the same.
        const int span = WINDOWS_PER_JOB * stepX;
        const int rows = std::max(1, ROWS_PER_JOB / int(windowCost)) * stepY;
        for (int y = 0; y < yEnd; y += rows) {
            const int yTo = std::min(yEnd, y + rows);
            for (int x = 0; x < xEnd; x += span) jobs.push_back({i - from, y, yTo, x, x + span});
            cost += std::size_t(perRow) * windowCost * std::size_t((yTo - y + stepY - 1) / stepY);
        }
    }
    if (jobs.empty()) return;

    std::vector<std::vector<DetectionRect>> found(jobs.size());
    const std::size_t threads =
        runtime::WorkerPool::threadsFor(jobs.size(), cost / jobs.size() + 1, WINDOWS_PER_THREAD);
    // The costlier windows of the larger sizes are handed out first, so that
    // the last jobs, which threads take one at a time, are short ones.
    runtime::WorkerPool::run(jobs.size(), threads, [&](std::size_t i) {
        const std::size_t j = jobs.size() - 1 - i;
        const Job& job = jobs[j];
        const ScaledSize& s = scaled_[from + job.size];
        for (int y = job.yFrom; y < job.yTo; y += s.stepY)
            scanRow(s, y, job.xFrom, job.xTo, found[j]);
    });
    // Jobs are listed by window size, then block of rows, then column; the
    // hits of one block's jobs, put in row and then column order, keep scan
    // order.
    for (std::size_t j = 0; j < jobs.size();) {
        const std::size_t first = hits_.size();
        std::size_t next = j;
        for (; next < jobs.size() && jobs[next].size == jobs[j].size &&
               jobs[next].yFrom == jobs[j].yFrom;
             ++next) {
            hits_.insert(hits_.end(), found[next].begin(), found[next].end());
        }
        std::sort(hits_.begin() + std::ptrdiff_t(first), hits_.end(),
                  [](const DetectionRect& a, const DetectionRect& b) {
                      return a.y != b.y ? a.y < b.y : a.x < b.x;
                  });
        j = next;
    }
}

}  // namespace haar
