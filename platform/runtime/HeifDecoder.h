#pragma once

#include <string>
#include <string_view>

#include "raster/BitmapData.h"

namespace runtime {

// Decodes HEIF photos (HEIC, what iPhones save by default) with libheif and
// its HEVC decoder: the file's primary image, whatever else it holds.
class HeifDecoder {
  public:
    // The primary image in the frame that its EXIF Orientation tag speaks
    // of. Where the tag asks for a turn or a mirror (2 to 8), that is the
    // picture as stored: the photo roads turn it by the tag as they turn a
    // JPEG, and the file's own rotation and mirror, which say the same, are
    // left out. Otherwise libheif applies the file's rotation, mirror and
    // crop, the only orientation the file gives. Either way the photo is
    // turned once.
    //
    // Pictures beyond the size limits are refused before any pixel is
    // decoded, and damaged data is an error, not a part-grey picture: null
    // with `error` set.
    static raster::BitmapDataPtr decode(std::string_view bytes, std::string& error);
};

}  // namespace runtime
