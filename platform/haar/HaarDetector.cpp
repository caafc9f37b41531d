#include "haar/HaarDetector.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "haar/CascadeDocument.h"
#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"
#include "runtime/WorkerPool.h"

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

}  // namespace

bool HaarDetector::sideBySideAvailable() {
    return LaneKernels::available();
}

std::size_t HaarDetector::workAreaSize(int width, int height) {
    return RunningSums::areaSize(width, height);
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
    map_ = std::move(map);
    mapWidth_ = map_->width();
    mapHeight_ = map_->height();
    sums_.setup(area, mapWidth_, mapHeight_);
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
    nodes_.reset(new ScaledSize::Node[n * stumps]);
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
    lanes_ = LaneKernels(cascade_->stages(), values_.get());
    // One set of split sums for each step that a size reads them for.
    std::array<bool, RunningSums::MAX_SPLIT + 1> splits{};
    for (const ScaledSize& size : scaled_) {
        if (size.split) splits[std::size_t(size.split)] = true;
    }
    sums_.keepSplits(splits);
    for (ScaledSize& size : scaled_) size.splitSums = sums_.split(size.split);
    return true;
}

const std::uint8_t* HaarDetector::stageWindow(const ScaledSize& s, int x, int y) const {
    if (s.split) {
        return s.splitSums +
               4 * (std::size_t(y) * s.splitStride + std::size_t(x) / std::size_t(s.split));
    }
    return sums_.grey() + 4 * (std::size_t(y) * sums_.stride() + std::size_t(x));
}

void HaarDetector::step() {
    if (!cascade_) throw std::logic_error("haar::HaarDetector::step: not set up");
    const int next = (currentStep_ + 1) % stepsPerCycle_;
    if (next == 0) {
        hits_.clear();
        if (imageUpdate_) imageUpdate_();
        sums_.build(*map_, edges_);
        scanSizes(0, firstStepSizes_);
    } else {
        scanSizes(firstStepSizes_, sizes_.size());
    }
    currentStep_ = next;
}

ScaledSize HaarDetector::scale(const WindowSize& size, ScaledSize::Node* nodes) const {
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
    s.split = sideBySide_ && LaneKernels::available() && wholeBands && s.featuresIn32Bits &&
                      s.stepX >= 2 && s.stepX <= RunningSums::MAX_SPLIT
                  ? s.stepX
                  : 0;
    s.splitSums = nullptr;  // laid out once every size is scaled
    // The element offset of a corner (x, y) from the window's corner, in the
    // grey sums or in their split for the size's step: every window's x is
    // a multiple of that step, so a corner x columns along lies in part
    // x % k, x / k entries along from the window's own entry.
    const std::uint32_t part = s.split ? sums_.splitPart(s.split) : 0;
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
            // pixel past it. More is impossible: each rounding adds at most
            // one half, and the cascade keeps its rectangles inside its
            // window. The sum planes hold that pixel too: the scan keeps
            // x + W < map width, so the rectangle ends at x + W + 1 <= map
            // width at most (and likewise down), and all its corners are
            // entries.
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

void HaarDetector::scanRow(const ScaledSize& s, int y, int xFrom, int xTo,
                           std::vector<DetectionRect>& out) const {
    constexpr int LANES = LaneKernels::LANES, WIDE = LaneKernels::WIDE;
    const std::uint8_t* grey = sums_.grey();
    const std::uint8_t* square = sums_.square();
    const std::uint8_t* edge = sums_.edge();
    const std::size_t stride = sums_.stride();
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
        const LaneKernels::SumCorners at{grey + base, square + base, edge + base, corners};
        return LaneKernels::normLanes(s, at, norms, step);
    };
    // Sizes whose features fit in 32 bits go WIDE windows at a time with
    // a step of one column or from split sums, the rest of the row as below.
    const bool lanes = sideBySide_ && LaneKernels::available();
    if (lanes && wholeBands && s.featuresIn32Bits && stageStep == 1) {
        for (; x + (WIDE - 1) * step < xEnd; x += WIDE * step) {
            double norms[WIDE];
            unsigned live = 0;
            for (int half = 0; half < WIDE; half += LANES) {
                live |= normsOf(x + half * step, norms + half) << half;
            }
            testGroup(x, WIDE, live, norms, [&](const std::uint8_t* window) {
                return lanes_.passWide(s, window, norms, live);
            });
        }
    }
    if (lanes) {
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
                return lanes_.passLanes(s, window, norms, live, stageStep);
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
