#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace exif {

// Reads the container of a HEIF file (HEIC, as iPhones write it) through
// libheif, for what lies beside the pictures.
class HeifFile {
  public:
    // A HEIF still image or sequence coded with HEVC ("image/heic",
    // "image/heif" and their sequences), from the file type box's major
    // brand; libheif is not needed for this.
    static bool isHeif(std::string_view file);

    // The primary image's EXIF block, laid out as a JPEG's APP1 payload
    // holds it ("Exif\0\0" and the TIFF header with its directories), or
    // nothing when the file has none or its container cannot be read.
    static std::optional<std::string> exifBlock(std::string_view file);
};

}  // namespace exif
