/*
 * Turns the bytes of a picture file into a bitmap, refusing oversized pictures and, on request,
 * turning and fitting the rest in one resampling. load() fetches the bytes and passes them to the
 * static decode(), which checks the turn and makes exceptions into an error text. Behind it,
 * fitted() has the file decoded by its format, takes the output size from the whole picture and
 * resamples in bands on the worker pool. At most one fetch is pending; its id stays in loading_
 * until its callback runs or close() cancels it.
 */
#include "runtime/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "exif/HeifFile.h"
#include "exif/JpegSegments.h"
#include "raster/Resampler.h"
#include "runtime/HeifDecoder.h"
#include "runtime/JpegDecoder.h"
#include "runtime/WorkerPool.h"

namespace runtime {

namespace {

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

constexpr int ROWS_PER_BAND = 16;
// Output pixels that earn one thread: 1000x800 is 50 bands of 16,000 pixels, so 800,000 / 50,000
// allows up to 16 threads.
constexpr std::size_t PIXELS_PER_THREAD = 50'000;

// A picture as a decoder gave it, with the size of the whole picture in the
// file: a reduced decode holds each side divided by `reduction`, rounded up.
struct Decoded {
    raster::BitmapDataPtr bitmap;
    int width = 0, height = 0;
    int reduction = 1;
};

// Wraps a full-size decode. The sides are read before the bitmap is moved away; a null bitmap
// stays null, which callers take as failure.
Decoded whole(raster::BitmapDataPtr bitmap) {
    if (!bitmap) return {};
    const int w = bitmap->width(), h = bitmap->height();
    return {std::move(bitmap), w, h, 1};
}

raster::BitmapDataPtr decodeWithQt(std::string_view bytes, std::string& error) {
    // Wraps the caller's bytes without a copy, so they must stay in place until the read below is
    // done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The photo roads turn pictures upright themselves, by the EXIF tag.
    reader.setAutoTransform(false);
    // Works out to 190 + 16 = 206 MB. The setting is static in Qt and so holds for every
    // QImageReader in the process.
    reader.setAllocationLimit(PictureLoader::ALLOCATION_LIMIT_MB);
    if (!reader.canRead()) {
        error = "PictureLoader: not a picture";
        return nullptr;
    }
    // Comes from the header where the format can tell it. Where it can't, the size is invalid and
    // the check after decoding catches a picture that is too large.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (error = PictureLoader::tooLarge(size.width(), size.height()); !error.empty()) {
            return nullptr;
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = "PictureLoader: cannot decode picture (" + reader.errorString().toStdString() + ")";
        return nullptr;
    }
    if (error = PictureLoader::tooLarge(image.width(), image.height()); !error.empty()) {
        return nullptr;
    }
    return std::make_shared<raster::BitmapData>(image, true);
}

// `fitBox` is in the file's own frame. Throws what a bitmap that cannot be
// held throws.
Decoded decodeFile(std::string_view bytes, JpegDecoder::Box fitBox, std::string& error) {
    // Only the JPEG decoder is given the fit box, so only a JPEG can come back reduced; the other
    // formats are decoded whole.
    if (exif::JpegSegments::isJpeg(bytes)) {
        // A cut-off file says so by its missing end marker, before any decoding.
        if (!exif::JpegSegments::hasEndOfImage(bytes)) {
            error = "PictureLoader: truncated picture";
            return {};
        }
        JpegDecoder::Picture jpeg = JpegDecoder::decode(bytes, fitBox, error);
        if (!jpeg.bitmap) return {};
        return {std::move(jpeg.bitmap), jpeg.fileSize.width, jpeg.fileSize.height, jpeg.reduction};
    }
    if (exif::HeifFile::isHeif(bytes)) return whole(HeifDecoder::decode(bytes, error));
    return whole(decodeWithQt(bytes, error));
}

bool quarterTurn(int turn) {
    return turn == 90 || turn == -90 || turn == 270 || turn == -270;
}

}  // namespace

std::string PictureLoader::tooLarge(std::int64_t width, std::int64_t height) {
    // For 9000x6000 the text ends in "(9000x6000, more than 50 megapixels)".
    const std::string limit = sizeLimitPassed(width, height);
    return limit.empty() ? limit
                         : "PictureLoader: picture too large (" + sizeText(width, height) + ", " +
                               limit + ")";
}

std::vector<std::string> PictureLoader::fileSuffixes() {
    std::vector<std::string> suffixes;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats()) {
        suffixes.push_back(suffix.toStdString());
    }
    // libheif reads these whether or not Qt has a plug-in of its own for them.
    for (const char* heif : {"heic", "heif"}) {
        if (std::find(suffixes.begin(), suffixes.end(), heif) == suffixes.end()) {
            suffixes.push_back(heif);
        }
    }
    return suffixes;
}

std::string PictureLoader::sizeLimitPassed(std::int64_t width, std::int64_t height) {
    // Sides go first, which keeps the product below far from overflowing. Both limits are
    // inclusive: 10000x5000 is exactly 50,000,000 pixels and passes.
    if (width > raster::BitmapData::MAX_SIDE || height > raster::BitmapData::MAX_SIDE) {
        return "a side over " + std::to_string(raster::BitmapData::MAX_SIDE) + " pixels";
    }
    if (width * height > MAX_PIXELS) return "more than 50 megapixels";
    return {};
}

PictureLoader::~PictureLoader() {
    // The pending fetch's callback holds a bare `this`, so it must be cancelled before the object
    // goes.
    close();
}

void PictureLoader::load(const std::string& location, bool checkPolicy) {
    close();
    location_ = location;
    // Dropped at once, so that bitmapData() is null, not the previous picture, while loading and
    // after a failure.
    bitmap_.reset();
    FetchOptions options;
    if (checkPolicy) options = {MAX_DOWNLOAD_BYTES, true};
    loading_ = fetch(
        location,
        [this](FetchResult result) {
            // Cleared before any event is sent: a handler may call load() again, and the new
            // fetch's id must not be overwritten.
            loading_ = 0;
            if (!result.ok) {
                dispatchEvent(IO_ERROR, std::string(result.error));
                return;
            }
            std::string error;
            // Decoding runs here, inside the callback. The fit box is read only now, so a
            // setFitBox() made after load() still counts.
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
                                            int fitWidth, int fitHeight, int turn) {
    // Thrown outside the try below, so a wrong turn reaches the caller as an exception and not as
    // a text in `error`.
    if (!quarterTurn(turn) && turn != 0 && turn != 180 && turn != -180) {
        throw std::invalid_argument("runtime::PictureLoader::decode: cannot turn by " +
                                    std::to_string(turn) + " degrees");
    }
    try {
        return fitted(bytes, error, fitWidth, fitHeight, turn);
    } catch (const std::exception& e) {
        error = std::string("PictureLoader: cannot hold picture (") + e.what() + ")";
        return nullptr;
    }
}

raster::BitmapDataPtr PictureLoader::fitted(std::string_view bytes, std::string& error,
                                            int fitWidth, int fitHeight, int turn) {
    // A box needs both sides; with either at 0 or less the picture keeps its own size.
    const bool boxed = fitWidth > 0 && fitHeight > 0;
    const bool quarter = quarterTurn(turn);
    // The decoder picks its scale in the file's own frame: a quarter turn
    // swaps the sides of the box the picture must fill.
    const JpegDecoder::Box fileBox = boxed ? (quarter ? JpegDecoder::Box{fitHeight, fitWidth}
                                                      : JpegDecoder::Box{fitWidth, fitHeight})
                                           : JpegDecoder::Box{};
    Decoded decoded = decodeFile(bytes, fileBox, error);
    if (!decoded.bitmap) return nullptr;

    // The working size comes from the whole picture, upright, never from
    // the reduced one, whose sides were rounded up.
    const int uprightW = quarter ? decoded.height : decoded.width;
    const int uprightH = quarter ? decoded.width : decoded.height;
    const double s =
        boxed ? raster::Resampler::fitScale(uprightW, uprightH, fitWidth, fitHeight) : 1.0;
    const raster::Resampler::Size out =
        boxed ? raster::Resampler::fitSize(uprightW, uprightH, fitWidth, fitHeight)
              : raster::Resampler::Size{uprightW, uprightH};
    const raster::BitmapData& picture = *decoded.bitmap;
    // Nothing to turn or scale, so the decoded bitmap itself is handed over without a resampling.
    if (turn == 0 && decoded.reduction == 1 && out.width == picture.width() &&
        out.height == picture.height()) {
        return std::move(decoded.bitmap);
    }
    // The scale is relative to the reduced pixels: 0.2 of the full size at a reduction of 4 is 0.8
    // of what was decoded. The source size is passed as a fraction because the bitmap's was
    // rounded up: a 4001 pixel side reduced by 4 is 1000.25 pixels, held in 1001.
    const raster::Resampler resampler(picture, turn, s * decoded.reduction, out,
                                      double(decoded.width) / decoded.reduction,
                                      double(decoded.height) / decoded.reduction);
    auto result = std::make_shared<raster::BitmapData>(out.width, out.height, false,
                                                       raster::BitmapData::Unfilled{});
    // Rounded up so the remainder gets a band too: 100 rows make 7 bands, the last one starting at
    // row 96.
    const std::size_t bands = std::size_t((out.height + ROWS_PER_BAND - 1) / ROWS_PER_BAND);
    // Returns only when all bands are done, so the lambda may capture locals by reference. Each
    // band has its own rows, so the threads need no lock.
    WorkerPool::run(
        bands,
        WorkerPool::threadsFor(bands, std::size_t(ROWS_PER_BAND) * out.width, PIXELS_PER_THREAD),
        [&](std::size_t band) {
            resampler.run(*result, int(band) * ROWS_PER_BAND, ROWS_PER_BAND);
        });
    return result;
}

}  // namespace runtime
