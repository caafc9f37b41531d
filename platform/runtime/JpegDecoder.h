#pragma once

#include <string>
#include <string_view>

#include "raster/BitmapData.h"

namespace runtime {

// Decodes JPEG files with libjpeg-turbo, which reports damaged data where
// Qt's reader fills it with grey, and which can decode at 1/2, 1/4 or 1/8 of
// the size so that a large photo that is going to be scaled down anyway is
// never held at full size. YCbCr, grey, CMYK and YCCK files alike; CMYK comes
// out as the colours its inks make on white paper.
class JpegDecoder {
  public:
    // The box a caller fits the picture into afterwards; 0 by 0 for none.
    struct Box {
        int width = 0;
        int height = 0;
    };

    struct Picture {
        // Null, with the error set, when the file is damaged or too large.
        raster::BitmapDataPtr bitmap;
        // The size the file declares.
        Box fileSize;
        // 1, 2, 4 or 8: the bitmap holds each side divided by this, rounded up.
        int reduction = 1;
    };

    // The picture, opaque, at the smallest of 1/8, 1/4 and 1/2 of its size
    // that is still at least as large as the picture fitted into `fitBox`
    // (the full size without a box).
    static Picture decode(std::string_view bytes, Box fitBox, std::string& error);

    // The size decode() gives a width by height picture for `fitBox`.
    static Box scaledSize(int width, int height, Box fitBox);
};

}  // namespace runtime
