#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exif {

// One tag of an EXIF directory: its name ("Orientation", "Make") and its
// value as text. Numbers are written out plainly ("6"; several values
// separated by ", "), fractions as "numerator/denominator".
struct ExifTag {
    std::string name;
    std::string value;
};

using ExifTags = std::vector<ExifTag>;

// Reads the EXIF block of a JPEG file (its APP1 segment) or of a HEIF file
// (the primary image's EXIF item).
class ExifReader {
  public:
    // The tags of the primary image directory (IFD0), in file order, or
    // nothing when the file has no EXIF block or the block is cut off or
    // malformed. Never reads outside `file`.
    static std::optional<ExifTags> primaryTags(std::string_view file);

    // The value of the tag named `name`, if present.
    static std::optional<std::string> find(const ExifTags& tags, std::string_view name);
};

}  // namespace exif
