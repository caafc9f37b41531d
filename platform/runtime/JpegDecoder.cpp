#include "runtime/JpegDecoder.h"

#include <turbojpeg.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "exif/JpegSegments.h"
#include "raster/Resampler.h"
#include "runtime/PictureLoader.h"

namespace runtime {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Start-of-frame markers of Huffman-coded pictures (baseline, extended,
// progressive, lossless): every 8 by 8 block of such a picture costs at least
// one bit of scan data, which bounds the size a file of n bytes can hold.
bool isHuffmanFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xC3;
}

std::string errorText(void* handle) {
    return tjGetErrorStr2(handle);
}

constexpr std::uint8_t APP14 = 0xEE;

// Adobe's applications write CMYK with every value inverted (255 for no
// ink) and mark such files with their APP14 segment; files without it hold
// plain ink amounts.
bool adobeInverted(std::string_view bytes, const exif::JpegSegments::Header& header) {
    return std::any_of(header.segments.begin(), header.segments.end(),
                       [&](const exif::JpegSegment& s) {
                           return s.marker == APP14 && s.payload(bytes).substr(0, 5) == "Adobe";
                       });
}

// x * y / 255, rounded, for x and y in 0..255.
std::uint32_t product255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Turns decoded CMYK pixels (bytes C, M, Y, K) into opaque 0xFFRRGGBB in
// place: each colour is what its ink and the black leave of white,
// (1 - ink) (1 - black).
void cmykToRgb(QImage& image, bool inverted) {
    const std::uint32_t flip = inverted ? 0 : 0xFFFFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Each byte now says how much of white is left: 255 minus the ink.
            const std::uint32_t left = row[x] ^ flip;
            const std::uint32_t k = left >> 24;
            row[x] = 0xFF000000u | (product255(left & 0xFF, k) << 16) |
                     (product255((left >> 8) & 0xFF, k) << 8) | product255((left >> 16) & 0xFF, k);
        }
    }
}

int reductionFor(int width, int height, JpegDecoder::Box fitBox) {
    if (fitBox.width <= 0 || fitBox.height <= 0) return 1;
    const raster::Resampler::Size fit =
        raster::Resampler::fitSize(width, height, fitBox.width, fitBox.height);
    for (const int denom : {8, 4, 2}) {
        const tjscalingfactor factor{1, denom};
        if (TJSCALED(width, factor) >= fit.width && TJSCALED(height, factor) >= fit.height) {
            return denom;
        }
    }
    return 1;
}

}  // namespace

JpegDecoder::Box JpegDecoder::scaledSize(int width, int height, Box fitBox) {
    const tjscalingfactor factor{1, reductionFor(width, height, fitBox)};
    return {TJSCALED(width, factor), TJSCALED(height, factor)};
}

JpegDecoder::Picture JpegDecoder::decode(std::string_view bytes, Box fitBox, std::string& error) {
    Picture picture;
    const Handle handle(tjInitDecompress());
    if (!handle) {
        error = "PictureLoader: cannot start the JPEG decoder";
        return picture;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) !=
        0) {
        error = "PictureLoader: corrupt picture (" + errorText(handle.get()) + ")";
        return picture;
    }

    // A file far too small for the size it declares is refused before the
    // decoder allocates the picture it claims to be.
    const exif::JpegSegments::Header header = exif::JpegSegments::header(bytes);
    const auto frame = std::find_if(
        header.segments.begin(), header.segments.end(), [](const exif::JpegSegment& s) {
            return s.marker >= 0xC0 && s.marker <= 0xCF && s.marker != 0xC4 && s.marker != 0xC8 &&
                   s.marker != 0xCC;
        });
    if (header.complete && frame != header.segments.end() && isHuffmanFrame(frame->marker)) {
        const std::size_t scanStart = header.segments.back().offset + header.segments.back().length;
        const std::size_t scanBytes = bytes.size() > scanStart ? bytes.size() - scanStart : 0;
        const std::int64_t blocks =
            (std::int64_t(width) + 7) / 8 * ((std::int64_t(height) + 7) / 8);
        if (std::int64_t(scanBytes) * 8 < blocks) {
            error = "PictureLoader: corrupt picture (" + std::to_string(width) + "x" +
                    std::to_string(height) + " declared in " + std::to_string(bytes.size()) +
                    " bytes)";
            return picture;
        }
    }

    const int reduction = reductionFor(width, height, fitBox);
    const tjscalingfactor factor{1, reduction};
    const Box out{TJSCALED(width, factor), TJSCALED(height, factor)};
    if (error = PictureLoader::tooLarge(out.width, out.height); !error.empty()) return picture;
    QImage image(out.width, out.height, QImage::Format_RGB32);
    if (image.isNull()) {
        error = "PictureLoader: cannot hold picture (" + std::to_string(out.width) + "x" +
                std::to_string(out.height) + ")";
        return picture;
    }
    // CMYK and YCCK files decode only to CMYK, four bytes a pixel like the
    // others, which are turned into colours where they lie.
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    // Warnings (data missing or damaged) stop the decode: such a file is not
    // taken for a photo. Progressive files with absurd scan counts are
    // refused too. TJPF_BGRA fills the top byte with 0xFF, as an opaque
    // picture holds it.
    if (tjDecompress2(handle.get(), data, size, image.bits(), out.width, int(image.bytesPerLine()),
                      out.height, cmyk ? TJPF_CMYK : TJPF_BGRA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        error = "PictureLoader: corrupt picture (" + errorText(handle.get()) + ")";
        return picture;
    }
    if (cmyk) cmykToRgb(image, adobeInverted(bytes, header));
    picture.bitmap = std::make_shared<raster::BitmapData>(image, false);
    picture.fileSize = {width, height};
    picture.reduction = reduction;
    return picture;
}

}  // namespace runtime
