#pragma once

// Photo files made on the spot for the intake tests: JPEGs with or without an
// EXIF block, whose four quadrants have four colours so that a turn shows in
// the corner pixels.

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "raster/BitmapData.h"
#include "support/TestPictures.h"

namespace testing_support {

inline std::string encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes.toStdString();
}

inline std::string encode(const raster::BitmapData& bitmap, const char* format) {
    return encode(bitmap.transparent() ? bitmap.image()
                                       : bitmap.image().convertToFormat(QImage::Format_RGB32),
                  format);
}

inline std::string quadrantJpeg(int width, int height) {
    return encode(quadrants(width, height), "JPEG");
}

// The payload of an APP1 EXIF segment: "Exif\0\0", a TIFF header and IFD0
// with a Make tag and, when given, an Orientation tag.
inline std::string exifBlock(std::optional<int> orientation, bool bigEndian = false) {
    std::string tiff;
    auto put16 = [&](unsigned v) {
        if (bigEndian) {
            tiff += char(v >> 8), tiff += char(v & 0xFF);
        } else {
            tiff += char(v & 0xFF), tiff += char(v >> 8);
        }
    };
    auto put32 = [&](std::uint32_t v) {
        if (bigEndian) {
            put16(v >> 16), put16(v & 0xFFFF);
        } else {
            put16(v & 0xFFFF), put16(v >> 16);
        }
    };
    const std::string make("Quorvel", 8);  // with its terminating zero
    const unsigned count = orientation ? 2 : 1;
    tiff += bigEndian ? "MM" : "II";
    put16(42);
    put32(8);
    put16(count);
    const std::uint32_t makeOffset = 8 + 2 + 12 * count + 4;
    put16(0x010F), put16(2), put32(std::uint32_t(make.size())), put32(makeOffset);  // Make
    if (orientation) {
        put16(0x0112), put16(3), put32(1);  // Orientation, one SHORT, left-justified
        put16(unsigned(*orientation)), put16(0);
    }
    put32(0);  // no further directory
    tiff += make;
    return std::string("Exif\0\0", 6) + tiff;
}

// `jpeg` with `payload` as an APP1 segment right after its start marker.
inline std::string withApp1(const std::string& jpeg, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    std::string segment{char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A small PNG whose header (with a valid checksum) claims `width` by
// `height` pixels.
inline std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = encode(QImage(1, 1, QImage::Format_RGB32), "PNG");
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = char(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    put32(29, crc32(png.substr(12, 17)));  // over the chunk type and its 13 data bytes
    return png;
}

}  // namespace testing_support
