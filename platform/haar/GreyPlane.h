#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace raster {
class BitmapData;
}

namespace haar {

// An 8-bit plane of grey values inside the working memory, row by row. Its
// operations work on bands of rows side by side on the worker pool.
class GreyPlane {
  public:
    // Counting area that equalise() needs: 256 32-bit counters.
    static constexpr std::size_t COUNTERS_SIZE = 1024;

    GreyPlane() = default;
    void setup(std::uint8_t* at, int width, int height);

    // Takes the low byte (the blue channel) of every pixel of `source`, which
    // must have the plane's size.
    void fillFromPixels(const raster::BitmapData& source);
    // Histogram equalisation in place: with C(v) the number of values at most
    // v, every value v becomes int(C(v) * (255 / N) + 0.5), except that 0
    // stays 0. `counters` is COUNTERS_SIZE bytes of scratch space.
    void equalise(std::uint8_t* counters);

    std::uint8_t* data() const { return at_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    static constexpr int ROWS_PER_BAND = 16;
    static constexpr std::size_t PIXELS_PER_THREAD = 20000;

    std::size_t bandCount() const;
    void forBands(const std::function<void(int, int)>& work) const;

    std::uint8_t* at_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace haar
