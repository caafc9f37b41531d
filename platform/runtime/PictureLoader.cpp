#include "runtime/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <exception>

#include "exif/JpegSegments.h"

namespace runtime {

namespace {

bool tooLarge(std::int64_t width, std::int64_t height) {
    return width * height > PictureLoader::MAX_PIXELS || width > raster::BitmapData::MAX_SIDE ||
           height > raster::BitmapData::MAX_SIDE;
}

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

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
            bitmap_ = decode(result.bytes, error, fitW_, fitH_);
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

int PictureLoader::reductionFor(int width, int height, int fitW, int fitH) {
    if (fitW <= 0 || fitH <= 0 || width <= 0 || height <= 0) return 1;
    // The scale of the fit, upright or turned, whichever keeps more.
    const double upright = std::min(double(fitW) / width, double(fitH) / height);
    const double turned = std::min(double(fitW) / height, double(fitH) / width);
    const double keep = std::max(upright, turned);
    int reduction = 1;
    while (reduction < 8) {
        const int next = reduction * 2;
        // Sides rounded up, as the decoder makes them.
        const int w = (width + next - 1) / next, h = (height + next - 1) / next;
        if (w < keep * width || h < keep * height) break;
        reduction = next;
    }
    return reduction;
}

raster::BitmapDataPtr PictureLoader::decode(std::string_view bytes, std::string& error, int fitW,
                                            int fitH) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The photo roads turn pictures upright themselves, by the EXIF tag.
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        error = "PictureLoader: not a picture";
        return nullptr;
    }
    const QSize size = reader.size();
    if (size.isValid() && tooLarge(size.width(), size.height())) {
        error = "PictureLoader: picture too large (" + sizeText(size.width(), size.height()) +
                ", more than 50 megapixels)";
        return nullptr;
    }
    // The JPEG decoder fills a cut-off picture with grey and reports success,
    // so completeness is checked on the file itself.
    if (exif::JpegSegments::isJpeg(bytes) && !exif::JpegSegments::hasEndOfImage(bytes)) {
        error = "PictureLoader: truncated picture";
        return nullptr;
    }
    // A JPEG decoder reduces while it decodes, at a fraction of the cost of
    // decoding the whole picture and scaling it down afterwards.
    if (size.isValid() && exif::JpegSegments::isJpeg(bytes)) {
        const int reduction = reductionFor(size.width(), size.height(), fitW, fitH);
        if (reduction > 1) {
            reader.setScaledSize(QSize((size.width() + reduction - 1) / reduction,
                                       (size.height() + reduction - 1) / reduction));
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = "PictureLoader: cannot decode picture (" + reader.errorString().toStdString() + ")";
        return nullptr;
    }
    if (tooLarge(image.width(), image.height())) {
        error = "PictureLoader: picture too large (" + sizeText(image.width(), image.height()) +
                ", more than 50 megapixels)";
        return nullptr;
    }
    try {
        return std::make_shared<raster::BitmapData>(image, true);
    } catch (const std::exception& e) {
        error = std::string("PictureLoader: cannot hold picture (") + e.what() + ")";
        return nullptr;
    }
}

}  // namespace runtime
