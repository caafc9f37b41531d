#include "runtime/HeifDecoder.h"

#include <libheif/heif.h>

#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "exif/ExifReader.h"
#include "exif/HeifHandles.h"
#include "exif/HeifLibrary.h"
#include "runtime/PictureLoader.h"
#include "runtime/WorkerPool.h"

namespace runtime {

namespace {

constexpr int ROWS_PER_BAND = 64;
constexpr std::size_t PIXELS_PER_THREAD = 200'000;

std::string corrupt(const heif_error& failure) {
    return std::string("PictureLoader: corrupt HEIF picture (") +
           (failure.message && *failure.message ? failure.message : "unreadable") + ")";
}

// Whether the EXIF block's Orientation tag asks for a turn or a mirror.
bool exifTurns(std::string_view bytes) {
    const auto tags = exif::ExifReader::primaryTags(bytes);
    if (!tags) return false;
    const std::string value = exif::ExifReader::find(*tags, "Orientation").value_or("");
    return value.size() == 1 && value[0] >= '2' && value[0] <= '8';
}

// libheif's bytes R, G, B, A become this side's 0xAARRGGBB in place,
// opaque where the picture has no alpha.
void toArgb(std::uint8_t* pixels, int stride, int width, int height, bool alpha) {
    const std::size_t bands = std::size_t((height + ROWS_PER_BAND - 1) / ROWS_PER_BAND);
    const std::uint32_t opaque = alpha ? 0 : 0xFF000000u;
    WorkerPool::run(
        bands, WorkerPool::threadsFor(bands, std::size_t(ROWS_PER_BAND) * width, PIXELS_PER_THREAD),
        [&](std::size_t band) {
            const int first = int(band) * ROWS_PER_BAND;
            const int last = std::min(height, first + ROWS_PER_BAND);
            for (int y = first; y < last; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
                for (int x = 0; x < width; ++x) {
                    // Read little-endian, RGBA is 0xAABBGGRR: red and blue swap.
                    const std::uint32_t p = row[x];
                    row[x] = opaque | (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
                }
            }
        });
}

}  // namespace

raster::BitmapDataPtr HeifDecoder::decode(std::string_view bytes, std::string& error) {
    const exif::HeifLibrary* heif = nullptr;
    try {
        heif = &exif::HeifLibrary::process();
    } catch (const std::runtime_error& failure) {
        error =
            std::string("PictureLoader: cannot start the HEIF decoder (") + failure.what() + ")";
        return nullptr;
    }
    const exif::HeifContextPtr context(heif->context_alloc());
    if (!context) {
        error = "PictureLoader: cannot start the HEIF decoder";
        return nullptr;
    }
    // libheif's own size ceiling (32768 a side) is left above ours, so that a
    // photo past ours is refused below with the limit it passes.
    heif->context_set_max_decoding_threads(context.get(), int(WorkerPool::concurrency()));
    if (const heif_error failure = heif->context_read_from_memory_without_copy(
            context.get(), bytes.data(), bytes.size(), nullptr);
        failure.code != heif_error_Ok) {
        error = corrupt(failure);
        return nullptr;
    }
    heif_image_handle* primary = nullptr;
    if (const heif_error failure = heif->context_get_primary_image_handle(context.get(), &primary);
        failure.code != heif_error_Ok) {
        error = corrupt(failure);
        return nullptr;
    }
    const exif::HeifHandlePtr handle(primary);

    const bool byExif = exifTurns(bytes);
    // The size as decoded: as stored, or after the file's own turn and crop.
    const int width = byExif ? heif->image_handle_get_ispe_width(handle.get())
                             : heif->image_handle_get_width(handle.get());
    const int height = byExif ? heif->image_handle_get_ispe_height(handle.get())
                              : heif->image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0) {
        error = "PictureLoader: corrupt HEIF picture (no image size)";
        return nullptr;
    }
    if (error = PictureLoader::tooLarge(width, height); !error.empty()) return nullptr;

    const exif::HeifOptionsPtr options(heif->decoding_options_alloc());
    options->ignore_transformations = byExif;
    options->convert_hdr_to_8bit = 1;
    // Damaged data is an error rather than a picture with grey parts.
    options->strict_decoding = 1;
    const bool alpha = heif->image_handle_has_alpha_channel(handle.get());
    heif_image* decoded = nullptr;
    if (const heif_error failure = heif->decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                                      heif_chroma_interleaved_RGBA, options.get());
        failure.code != heif_error_Ok) {
        error = corrupt(failure);
        return nullptr;
    }
    exif::HeifImagePtr image(decoded);
    const int w = heif->image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif->image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    std::uint8_t* pixels = heif->image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || w <= 0 || h <= 0) {
        error = "PictureLoader: corrupt HEIF picture (no pixels)";
        return nullptr;
    }
    if (error = PictureLoader::tooLarge(w, h); !error.empty()) return nullptr;
    toArgb(pixels, stride, w, h, alpha);
    // The picture keeps libheif's pixels, which go with its last copy: a
    // 12-megapixel photo is not held twice.
    heif_image* owner = image.release();
    const QImage wrapped(
        pixels, w, h, stride, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
        [](void* info) {
            exif::HeifLibrary::process().image_release(static_cast<heif_image*>(info));
        },
        owner);
    return std::make_shared<raster::BitmapData>(wrapped, alpha);
}

}  // namespace runtime
