#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace exif {

// One marker segment of a JPEG header: its marker byte and the bounds of its
// payload (after the two length bytes) inside the file.
struct JpegSegment {
    std::uint8_t marker = 0;
    std::size_t offset = 0;
    std::size_t length = 0;

    std::string_view payload(std::string_view file) const { return file.substr(offset, length); }
};

// Walks the marker segments of a JPEG file with every length checked against
// the file, so that no reader built on it looks past the end of the buffer.
class JpegSegments {
  public:
    static constexpr std::uint8_t APP1 = 0xE1;
    static constexpr std::uint8_t SOS = 0xDA;
    static constexpr std::uint8_t EOI = 0xD9;

    static bool isJpeg(std::string_view file);

    // The segments from the start of the file up to and including the first
    // start-of-scan. A segment that runs past the end of the file ends the
    // walk and is left out; `complete` says whether the walk reached the scan.
    struct Header {
        std::vector<JpegSegment> segments;
        bool complete = false;
    };
    static Header header(std::string_view file);

    // True when an end-of-image marker follows the first scan, i.e. the
    // compressed picture data was not cut off. Inside the scan data a 0xFF
    // byte is always escaped, so the marker cannot appear there by chance.
    static bool hasEndOfImage(std::string_view file);
};

}  // namespace exif
