#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "raster/BitmapData.h"

namespace runtime {

// Decodes JPEG files with libjpeg-turbo, which reports damaged data where
// Qt's reader fills it with grey, and which can decode at 1/2, 1/4 or 1/8 of
// the size so that a large photo that is going to be scaled down anyway is
// never held at full size.
class JpegDecoder {
  public:
    // The box a caller fits the picture into afterwards; 0 by 0 for none.
    struct Box {
        int width = 0;
        int height = 0;
    };

    // The picture, at the smallest of 1/8, 1/4 and 1/2 of its size that is
    // still at least as large as the picture fitted into `fitBox` (the full
    // size without a box). Null with `error` set when the file is damaged or
    // too large; std::nullopt when the file is a JPEG this decoder does not
    // convert (CMYK), which the caller may hand to another decoder.
    static std::optional<raster::BitmapDataPtr> decode(std::string_view bytes, Box fitBox,
                                                       std::string& error);

    // The size decode() gives a width by height picture for `fitBox`.
    static Box scaledSize(int width, int height, Box fitBox);
};

}  // namespace runtime
