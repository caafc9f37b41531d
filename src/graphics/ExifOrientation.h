#pragma once

#include <string>

#include "exif/ExifReader.h"
#include "raster/BitmapData.h"

// How a photo file's EXIF Orientation tag turns the photo upright, for every
// photo road of the app: 3 is turned half round, 6 a quarter turn clockwise,
// 8 a quarter turn counter-clockwise, and everything else (mirrored values
// included) stays as it is.
class ExifOrientation {
  public:
    static constexpr const char* NORMAL = "NORMAL";
    static constexpr const char* UPSIDE_DOWN = "UPSIDE_DOWN";
    static constexpr const char* ROTATED_LEFT = "ROTATED_LEFT";
    static constexpr const char* ROTATED_RIGHT = "ROTATED_RIGHT";
    static constexpr const char* UNKNOWN = "UNKNOWN";

    // The label of the primary directory's "Orientation" tag: "1", "3", "6",
    // "8" and "9" become the labels above, any other value stays its own
    // text; "" when the tag is absent.
    static std::string getOrientation(const exif::ExifTags& tags);

    // The turn in degrees (clockwise) that the label asks for.
    static int turnFor(const std::string& label);

    // A new bitmap of `bitmap` turned by 90, -90 (or 270) or 180 degrees;
    // 0 gives a plain copy. Throws std::invalid_argument for other angles.
    static raster::BitmapDataPtr rotateBitmapData(const raster::BitmapData& bitmap, int degree = 0);
};
