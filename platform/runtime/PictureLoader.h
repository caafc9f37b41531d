#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Fetch.h"

namespace runtime {

// Loads a picture from a location (see fetch()) and decodes it on a later
// turn into a bitmap. Sends "complete" when `bitmapData()` holds the picture,
// or "ioError" with the cause as a text in the event's data. A new load()
// cancels the one under way.
//
// Pictures of more than MAX_PIXELS are refused from their header, before any
// pixel is decoded; a corrupt or cut-off file is an error.
//
// A load with the policy check takes only an address that fetch()'s address
// policy allows (never a file) and at most MAX_DOWNLOAD_BYTES; every refusal
// is an "ioError" like any other failure.
class PictureLoader : public EventDispatcher {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr std::int64_t MAX_PIXELS = 50'000'000;
    static constexpr std::uint64_t MAX_DOWNLOAD_BYTES = 40ull << 20;

    PictureLoader() = default;
    ~PictureLoader() override;

    void load(const std::string& location, bool checkPolicy = false);
    void close();

    // The decoded picture after "complete"; shared with the caller, who may
    // keep or dispose it.
    const raster::BitmapDataPtr& bitmapData() const { return bitmap_; }
    const std::string& location() const { return location_; }

    // Lets the loads that follow decode a JPEG smaller, by the decoder's own
    // reduction (see reductionFor), when all that is wanted of the picture is
    // its fit into fitW by fitH. 0 by 0, the default: always the full size.
    void setFitBox(int fitW, int fitH) {
        fitW_ = fitW;
        fitH_ = fitH;
    }

    // Decodes a whole file held in memory; null with `error` set on failure.
    // With a fit box a JPEG comes reduced by reductionFor.
    static raster::BitmapDataPtr decode(std::string_view bytes, std::string& error, int fitW = 0,
                                        int fitH = 0);
    // The largest of the JPEG decoder's reductions (1, 2, 4 or 8: each side
    // divided by it, rounded up) that still leaves a width by height picture
    // at least as large as its fit into fitW by fitH, upright or turned a
    // quarter, so that the fit loses nothing. 1 without a box.
    static int reductionFor(int width, int height, int fitW, int fitH);

  private:
    int fitW_ = 0, fitH_ = 0;
    raster::BitmapDataPtr bitmap_;
    std::string location_;
    FetchId loading_ = 0;
};

}  // namespace runtime
