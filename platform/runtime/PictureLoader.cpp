#include "runtime/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <exception>

#include "exif/JpegSegments.h"
#include "runtime/JpegDecoder.h"

namespace runtime {

namespace {

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string tooLarge(std::int64_t width, std::int64_t height) {
    const std::string limit = PictureLoader::sizeLimitPassed(width, height);
    return limit.empty() ? limit
                         : "PictureLoader: picture too large (" + sizeText(width, height) + ", " +
                               limit + ")";
}

}  // namespace

std::string PictureLoader::sizeLimitPassed(std::int64_t width, std::int64_t height) {
    if (width > raster::BitmapData::MAX_SIDE || height > raster::BitmapData::MAX_SIDE) {
        return "a side over " + std::to_string(raster::BitmapData::MAX_SIDE) + " pixels";
    }
    if (width * height > MAX_PIXELS) return "more than 50 megapixels";
    return {};
}

PictureLoader::~PictureLoader() {
    close();
}

void PictureLoader::load(const std::string& location, bool checkPolicy) {
    close();
    location_ = location;
    bitmap_.reset();
    FetchOptions options;
    if (checkPolicy) options = {MAX_DOWNLOAD_BYTES, true};
    loading_ = fetch(
        location,
        [this](FetchResult result) {
            loading_ = 0;
            if (!result.ok) {
                dispatchEvent(IO_ERROR, std::string(result.error));
                return;
            }
            std::string error;
            bitmap_ = decode(result.bytes, error, fitBox_.width, fitBox_.height);
            if (bitmap_) {
                dispatchEvent(COMPLETE);
            } else {
                dispatchEvent(IO_ERROR, error);
            }
        },
        options);
}

void PictureLoader::close() {
    if (loading_) cancelFetch(loading_);
    loading_ = 0;
}

raster::BitmapDataPtr PictureLoader::decode(std::string_view bytes, std::string& error,
                                            int fitWidth, int fitHeight) {
    if (exif::JpegSegments::isJpeg(bytes)) {
        // A cut-off file says so by its missing end marker, before any decoding.
        if (!exif::JpegSegments::hasEndOfImage(bytes)) {
            error = "PictureLoader: truncated picture";
            return nullptr;
        }
        if (auto jpeg = JpegDecoder::decode(bytes, {fitWidth, fitHeight}, error)) return *jpeg;
        // A JPEG the decoder does not convert (CMYK) goes to Qt's reader.
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The photo roads turn pictures upright themselves, by the EXIF tag.
    reader.setAutoTransform(false);
    reader.setAllocationLimit(ALLOCATION_LIMIT_MB);
    if (!reader.canRead()) {
        error = "PictureLoader: not a picture";
        return nullptr;
    }
    const QSize size = reader.size();
    if (size.isValid()) {
        if (error = tooLarge(size.width(), size.height()); !error.empty()) return nullptr;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = "PictureLoader: cannot decode picture (" + reader.errorString().toStdString() + ")";
        return nullptr;
    }
    if (error = tooLarge(image.width(), image.height()); !error.empty()) return nullptr;
    try {
        return std::make_shared<raster::BitmapData>(image, true);
    } catch (const std::exception& e) {
        error = std::string("PictureLoader: cannot hold picture (") + e.what() + ")";
        return nullptr;
    }
}

}  // namespace runtime
