#include "runtime/JpegDecoder.h"

#include <turbojpeg.h>

#include <QImage>
#include <algorithm>
#include <memory>

#include "exif/JpegSegments.h"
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

}  // namespace

JpegDecoder::Box JpegDecoder::scaledSize(int width, int height, Box fitBox) {
    if (fitBox.width <= 0 || fitBox.height <= 0) return {width, height};
    // The fit's own rule: scale down, never up, truncated, at least a pixel.
    const double s = std::min({1.0, double(fitBox.width) / width, double(fitBox.height) / height});
    const int fitW = std::max(1, int(width * s)), fitH = std::max(1, int(height * s));
    for (const int denom : {8, 4, 2}) {
        const tjscalingfactor factor{1, denom};
        const int w = TJSCALED(width, factor), h = TJSCALED(height, factor);
        if (w >= fitW && h >= fitH) return {w, h};
    }
    return {width, height};
}

std::optional<raster::BitmapDataPtr> JpegDecoder::decode(std::string_view bytes, Box fitBox,
                                                         std::string& error) {
    const Handle handle(tjInitDecompress());
    if (!handle) {
        error = "PictureLoader: cannot start the JPEG decoder";
        return raster::BitmapDataPtr();
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) !=
        0) {
        error = "PictureLoader: corrupt picture (" + errorText(handle.get()) + ")";
        return raster::BitmapDataPtr();
    }
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return std::nullopt;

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
            return raster::BitmapDataPtr();
        }
    }

    const Box out = scaledSize(width, height, fitBox);
    if (std::string limit = PictureLoader::sizeLimitPassed(out.width, out.height); !limit.empty()) {
        error = "PictureLoader: picture too large (" + std::to_string(out.width) + "x" +
                std::to_string(out.height) + ", " + limit + ")";
        return raster::BitmapDataPtr();
    }
    QImage image(out.width, out.height, QImage::Format_ARGB32);
    if (image.isNull()) {
        error = "PictureLoader: cannot hold picture (" + std::to_string(out.width) + "x" +
                std::to_string(out.height) + ")";
        return raster::BitmapDataPtr();
    }
    // Warnings (data missing or damaged) stop the decode: such a file is not
    // taken for a photo. Progressive files with absurd scan counts are
    // refused too.
    if (tjDecompress2(handle.get(), data, size, image.bits(), out.width, int(image.bytesPerLine()),
                      out.height, TJPF_BGRA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        error = "PictureLoader: corrupt picture (" + errorText(handle.get()) + ")";
        return raster::BitmapDataPtr();
    }
    return std::make_shared<raster::BitmapData>(image, true);
}

}  // namespace runtime
