#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Fetch.h"

namespace runtime {

// Loads a picture from a location (see fetch()) and decodes it on a later
// turn into a bitmap. Sends "complete" when `bitmapData()` holds the picture,
// or "ioError" with the cause as a text in the event's data. A new load()
// cancels the one under way.
//
// Reads JPEG (YCbCr, grey and CMYK), HEIC/HEIF, and what Qt's image plug-ins
// read (PNG, WebP, TIFF, GIF, BMP among them). Pictures of more than
// MAX_PIXELS are refused from their header, before any pixel is decoded; a
// corrupt or cut-off file is an error. With a fit box (setFitBox) the picture
// comes fitted into it; a JPEG is then decoded no larger than the fit needs,
// so its own size has no limit but the one its decoded size must keep.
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
    // The memory Qt's decoders may allocate for one picture: a picture of
    // MAX_PIXELS in 32-bit pixels, and a little for the decoder's own rows.
    static constexpr int ALLOCATION_LIMIT_MB = int(MAX_PIXELS * 4 / (1024 * 1024)) + 16;

    PictureLoader() = default;
    ~PictureLoader() override;

    void load(const std::string& location, bool checkPolicy = false);
    // The box the picture comes fitted into, as decode() fits it (0 by 0:
    // none, the picture at its own size).
    void setFitBox(int width, int height) { fitBox_ = {width, height}; }
    void close();

    // The decoded picture after "complete"; shared with the caller, who may
    // keep or dispose it.
    const raster::BitmapDataPtr& bitmapData() const { return bitmap_; }
    const std::string& location() const { return location_; }

    // Decodes a whole file held in memory, turned by `turn` degrees
    // clockwise (0, 90, -90 or 180) and, with a box, fitted into `fitWidth`
    // by `fitHeight` as raster::Resampler::fitSize does it, both in one resampling. A JPEG
    // is decoded no larger than the fit needs, and its working size is the
    // fit's of its full size, whatever scale it was decoded at. A picture
    // that is neither turned nor scaled comes back as decoded. Null with
    // `error` set on failure.
    static raster::BitmapDataPtr decode(std::string_view bytes, std::string& error,
                                        int fitWidth = 0, int fitHeight = 0, int turn = 0);

    // The file names (suffixes, "jpg", "heic") of every picture format
    // decode() reads.
    static std::vector<std::string> fileSuffixes();

    // Which limit a decoded picture of this size passes ("a side over 16384
    // pixels", "more than 50 megapixels"), or "" when it keeps them.
    static std::string sizeLimitPassed(std::int64_t width, std::int64_t height);
    // The error for a decoded picture of this size that passes a limit
    // ("PictureLoader: picture too large (...)"), or "" when it keeps them.
    static std::string tooLarge(std::int64_t width, std::int64_t height);

  private:
    static raster::BitmapDataPtr fitted(std::string_view bytes, std::string& error, int fitWidth,
                                        int fitHeight, int turn);

    raster::BitmapDataPtr bitmap_;
    std::string location_;
    FetchId loading_ = 0;
    struct {
        int width = 0, height = 0;
    } fitBox_;
};

}  // namespace runtime
