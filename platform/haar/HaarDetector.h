#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "haar/DetectionRect.h"
#include "haar/HaarCascade.h"
#include "haar/LaneKernels.h"
#include "haar/RunningSums.h"
#include "haar/ScaledSize.h"
#include "haar/StumpValues.h"

namespace raster {
class BitmapData;
}

namespace haar {

class CascadeDocument;

// A Haar-cascade detector that scans a grey map with windows of growing size.
//
// Its running sums (RunningSums) live in an area of the caller's working
// memory; sizes scanned a few columns apart read their features from the
// grey sums split by column, and neighbouring windows are tested side by
// side where the processor allows (LaneKernels). A cycle of the scan is cut
// into steps: the first step calls the image-update hook, builds the sums
// and scans the first part of the window sizes, the second scans the rest.
// Blocks of rows and columns of windows are scanned on the process's worker
// pool; the hits are put together in scan order (window size, row, column)
// before step() returns, the same at every size of the pool.
class HaarDetector {
  public:
    // D: the smallest power of two that holds the three sum planes.
    static std::size_t workAreaSize(int width, int height);

    HaarDetector();
    ~HaarDetector();
    HaarDetector(const HaarDetector&) = delete;
    HaarDetector& operator=(const HaarDetector&) = delete;

    // Settings; they take effect at setup().
    void setBaseScale(double factor) { baseScale_ = factor; }
    void setScaleIncrement(double factor) { scaleIncrement_ = factor; }
    void setStepIncrement(double fraction) { stepIncrement_ = fraction; }
    // Edge value per pixel below which, on average, a window is skipped.
    void setEdgesDensity(double perPixel) { edgesDensity_ = perPixel; }
    // The signed 32-bit edge plane (map size) in the working memory.
    void setEdgesPlane(const std::uint8_t* at) { edges_ = at; }
    // 1 or 2.
    void setStepsPerCycle(int steps);
    void setImageUpdate(std::function<void()> update) { imageUpdate_ = std::move(update); }

    // `area` holds workAreaSize() bytes for the map's size; `map` is opaque grey
    // (its low byte is read) and must outlive the detector. Reads the
    // classifier out of `document`; false with the cause in `error` when it
    // holds none that the scan can use.
    bool setup(std::uint8_t* area, std::shared_ptr<const raster::BitmapData> map,
               const CascadeDocument& document, std::string& error);

    void step();
    // The step just done within its cycle (0 first); -1 before any.
    int currentStep() const { return currentStep_; }
    // The raw hits of the cycle so far, in scan order.
    const std::vector<DetectionRect>& hits() const { return hits_; }

    struct WindowSize {
        int width, height;
        bool operator==(const WindowSize&) const = default;
    };
    // The window sizes of the scan, smallest first, and how many of them the
    // first step scans.
    const std::vector<WindowSize>& windowSizes() const { return sizes_; }
    std::size_t sizesInFirstStep() const { return firstStepSizes_; }
    // Scan step in pixels for a window side.
    int stepFor(int side) const;

    // Whether neighbouring windows may be tested side by side where the
    // processor allows (the default); the hits are the same either way.
    void setSideBySide(bool on) { sideBySide_ = on; }
    // Whether this processor can test windows side by side at all (AVX2).
    static bool sideBySideAvailable();

  private:
    void scanSizes(std::size_t from, std::size_t to);
    // Windows of row y from column xFrom (a multiple of the step) up to xTo.
    void scanRow(const ScaledSize& size, int y, int xFrom, int xTo,
                 std::vector<DetectionRect>& out) const;
    template <bool WholeWeights>
    bool passesStages(const ScaledSize& size, const std::uint8_t* window, double norm) const;
    // Where a window at (x, y) of a size reads its features.
    const std::uint8_t* stageWindow(const ScaledSize& size, int x, int y) const;
    // Scales the cascade to `size`, its nodes written from `nodes` on.
    ScaledSize scale(const WindowSize& size, ScaledSize::Node* nodes) const;

    double baseScale_ = 2;
    double scaleIncrement_ = 1.2;
    double stepIncrement_ = 0.05;
    double edgesDensity_ = 2.55;
    int stepsPerCycle_ = 2;
    bool sideBySide_ = true;
    const std::uint8_t* edges_ = nullptr;
    std::function<void()> imageUpdate_;

    RunningSums sums_;
    LaneKernels lanes_;
    std::shared_ptr<const raster::BitmapData> map_;
    std::optional<HaarCascade> cascade_;
    int mapWidth_ = 0;
    int mapHeight_ = 0;
    std::vector<WindowSize> sizes_;
    std::size_t firstStepSizes_ = 0;
    std::vector<ScaledSize> scaled_;  // the cascade scaled to each window size
    std::unique_ptr<ScaledSize::Node[]> nodes_;
    std::unique_ptr<StumpValues[]> values_;
    bool wholeWeights_ = false;  // every weight of the cascade a small whole number
    int currentStep_ = -1;
    std::vector<DetectionRect> hits_;
};

}  // namespace haar
