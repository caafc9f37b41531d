#pragma once

// CMYK JPEGs as print and stock photos come, written with libjpeg itself:
// Adobe's kind (every value inverted, marked by Adobe's APP14 segment),
// plain as YCCK or as CMYK, and the plain ink amounts of a file without
// that segment.

#include <jpeglib.h>
#include <cstdio>  // before jpeglib.h, which uses FILE

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

enum class CmykKind {
    // Inverted values with Adobe's segment, colours stored as they are.
    AdobeCmyk,
    // Inverted values with Adobe's segment, the colours as luma and chroma
    // (YCCK), chroma at half resolution.
    AdobeYcck,
    // Ink amounts (0 for none), no Adobe segment.
    PlainCmyk,
};

// The picture's colours as the four inks that print them on white: black
// takes what the three colours share.
inline std::string cmykJpeg(const QImage& picture, CmykKind kind, int quality = 95) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, kind == CmykKind::AdobeYcck ? JCS_YCCK : JCS_CMYK);
    info.write_Adobe_marker = kind != CmykKind::PlainCmyk;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(rgb.width()) * 4);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* from = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = from[3 * x], g = from[3 * x + 1], b = from[3 * x + 2];
            const int white = std::max({r, g, b});
            // What each ink leaves of white, 255 for no ink.
            const int left[4] = {white ? (r * 255 + white / 2) / white : 255,
                                 white ? (g * 255 + white / 2) / white : 255,
                                 white ? (b * 255 + white / 2) / white : 255, white};
            for (int c = 0; c < 4; ++c) {
                row[std::size_t(x) * 4 + c] =
                    JSAMPLE(kind == CmykKind::PlainCmyk ? 255 - left[c] : left[c]);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

}  // namespace testing_support
