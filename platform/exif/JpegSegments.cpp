#include "exif/JpegSegments.h"

namespace exif {

namespace {

std::uint8_t byteAt(std::string_view file, std::size_t i) {
    return std::uint8_t(file[i]);
}

// Markers that stand alone, without a length and payload.
bool standalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

}  // namespace

bool JpegSegments::isJpeg(std::string_view file) {
    return file.size() >= 2 && byteAt(file, 0) == 0xFF && byteAt(file, 1) == 0xD8;
}

JpegSegments::Header JpegSegments::header(std::string_view file) {
    Header result;
    if (!isJpeg(file)) return result;
    std::size_t pos = 2;
    while (pos < file.size()) {
        if (byteAt(file, pos) != 0xFF) return result;
        // Any number of 0xFF fill bytes may precede a marker.
        while (pos < file.size() && byteAt(file, pos) == 0xFF) ++pos;
        if (pos >= file.size()) return result;
        const std::uint8_t marker = byteAt(file, pos++);
        if (standalone(marker)) continue;
        if (marker == EOI) return result;
        if (pos + 2 > file.size()) return result;
        const std::size_t length = (std::size_t(byteAt(file, pos)) << 8) | byteAt(file, pos + 1);
        if (length < 2 || pos + length > file.size()) return result;
        result.segments.push_back({marker, pos + 2, length - 2});
        pos += length;
        if (marker == SOS) {
            result.complete = true;
            return result;
        }
    }
    return result;
}

bool JpegSegments::hasEndOfImage(std::string_view file) {
    const Header head = header(file);
    if (!head.complete) return false;
    const JpegSegment& scan = head.segments.back();
    // Looked for from the end: a whole file ends with the marker, or with a
    // few bytes after it, so the compressed data is not read through. The
    // last marker lies after the scan exactly when the first one does.
    const std::size_t at = file.rfind(std::string_view("\xFF\xD9", 2));
    return at != std::string_view::npos && at >= scan.offset + scan.length;
}

}  // namespace exif
