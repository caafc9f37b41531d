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

    // Decodes a whole file held in memory; null with `error` set on failure.
    static raster::BitmapDataPtr decode(std::string_view bytes, std::string& error);

  private:
    raster::BitmapDataPtr bitmap_;
    std::string location_;
    FetchId loading_ = 0;
};

}  // namespace runtime
