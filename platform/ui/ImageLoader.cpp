/*
 * Fetches a picture's bytes, decodes them under size limits and shows the result as one child
 * image scaled into a box. setSource clears the old picture and starts the fetch; its callback
 * leads to onFetched, which decodes, builds texture and image, lays them out and sends the event.
 * Each failure on that path ends in fail instead. The box is worked out on demand from the given
 * sizes and the texture, and layout, bounds and hit test share it.
 */
#include "ui/ImageLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>

#include "runtime/PictureLoader.h"

namespace ui {

ImageLoader::ImageLoader() = default;

ImageLoader::~ImageLoader() {
    if (fetchId_) runtime::cancelFetch(fetchId_);
    if (texture_) texture_->dispose();
}

void ImageLoader::setSource(const std::string& location) {
    // A failed load keeps its source, so asking for the same one again does nothing; call unload()
    // first to retry.
    if (location == source_) return;
    unload();
    source_ = location;
    if (source_.empty()) return;
    // The callback captures this, so it checks the token before it touches a member.
    const auto alive = aliveToken();
    runtime::FetchOptions options;
    if (checkPolicy_) options = {runtime::PictureLoader::MAX_DOWNLOAD_BYTES, true};
    fetchId_ = runtime::fetch(
        source_,
        [this, alive](runtime::FetchResult result) {
            if (!*alive) return;
            // Cleared first, so listeners see isLoading() as false and a new source set by one of
            // them does not cancel a finished fetch.
            fetchId_ = 0;
            onFetched(std::move(result));
        },
        options);
}

// The given width and height and the policy setting stay, so the next picture is fitted into the
// same box.
void ImageLoader::unload() {
    if (fetchId_) runtime::cancelFetch(fetchId_);
    fetchId_ = 0;
    source_.clear();
    if (image_) removeChild(image_.get(), true);
    image_.reset();
    if (texture_) texture_->dispose();
    texture_.reset();
}

raster::BitmapDataPtr ImageLoader::decode(const std::string& bytes, std::string& error) {
    // fromRawData does not copy: bytes must outlive data, and with it the buffer and the reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) {
        error = "not a picture";
        return nullptr;
    }
    // The size from the header, before any pixel is decoded; a format that
    // cannot tell it is still held by the reader's allocation limit.
    const QSize size = reader.size();
    // Widened before multiplying, as 50000 x 50000 would overflow a 32-bit int.
    if (size.isValid() && std::int64_t(size.width()) * size.height() > MAX_PIXELS) {
        error = "picture too large: " + std::to_string(size.width()) + " x " +
                std::to_string(size.height());
        return nullptr;
    }
    // The limit is in megabytes, at 4 bytes a pixel: 200,000,000 / 1,048,576 gives 190 in whole
    // numbers, and the 1 added covers the remainder.
    reader.setAllocationLimit(static_cast<int>(MAX_PIXELS * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = "cannot decode the picture: " + reader.errorString().toStdString();
        return nullptr;
    }
    // Needed when the header told no size: at one byte a pixel, 100 million pixels still fit under
    // the allocation limit.
    if (std::int64_t(image.width()) * image.height() > MAX_PIXELS) {
        error = "picture too large";
        return nullptr;
    }
    try {
        return std::make_shared<raster::BitmapData>(image, image.hasAlphaChannel());
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

void ImageLoader::onFetched(runtime::FetchResult result) {
    if (!result.ok) {
        fail(result.error);
        return;
    }
    std::string error;
    raster::BitmapDataPtr bitmap = decode(result.bytes, error);
    if (!bitmap) {
        fail(error);
        return;
    }
    texture_ = display::Texture::fromBitmapData(*bitmap);
    bitmap->dispose();
    image_ = std::make_shared<display::Image>(texture_);
    addChild(image_);
    // Placed before the event goes out, so a listener finds the picture at its final scale and
    // position.
    layout();
    dispatchEvent(COMPLETE);
}

void ImageLoader::fail(const std::string& cause) {
    dispatchEvent(IO_ERROR, "ui::ImageLoader " + source_ + ": " + cause);
}

double ImageLoader::originalWidth() const {
    return texture_ ? texture_->width() : 0;
}

double ImageLoader::originalHeight() const {
    return texture_ ? texture_->height() : 0;
}

void ImageLoader::setWidth(double value) {
    explicitWidth_ = std::max(0.0, value);
    layout();
}

void ImageLoader::setHeight(double value) {
    explicitHeight_ = std::max(0.0, value);
    layout();
}

void ImageLoader::setSize(double width, double height) {
    explicitWidth_ = std::max(0.0, width);
    explicitHeight_ = std::max(0.0, height);
    layout();
}

// A 200 x 100 picture with only a height of 50 given makes a box 200 * 50 / 100 = 100 wide.
double ImageLoader::boxWidth() const {
    if (explicitWidth_) return *explicitWidth_;
    // Only the height given: as wide as the fitted picture.
    if (explicitHeight_ && originalHeight() > 0)
        return originalWidth() * *explicitHeight_ / originalHeight();
    return originalWidth();
}

double ImageLoader::boxHeight() const {
    if (explicitHeight_) return *explicitHeight_;
    if (explicitWidth_ && originalWidth() > 0)
        return originalHeight() * *explicitWidth_ / originalWidth();
    return originalHeight();
}

void ImageLoader::layout() {
    if (!image_) return;
    const double w = originalWidth(), h = originalHeight();
    if (w <= 0 || h <= 0) return;
    // The smaller ratio lets both sides fit: 200 x 100 in a 100 x 100 box gives min(0.5, 1) = 0.5,
    // and the picture stands at (0, 25).
    const double scale = std::min(boxWidth() / w, boxHeight() / h);
    image_->setScale(scale);
    image_->setPosition((boxWidth() - w * scale) / 2, (boxHeight() - h * scale) / 2);
}

// The whole box counts, including the margins beside a fitted picture, and even before a picture
// has loaded if both sizes are given.
raster::Rect ImageLoader::getBounds(const display::DisplayObject* targetSpace) const {
    return display::transformRect(getTransformationMatrix(targetSpace),
                                  {0, 0, boxWidth(), boxHeight()});
}

display::DisplayObject* ImageLoader::hitTest(raster::Point local) {
    if (!visible() || !touchable()) return nullptr;
    return raster::Rect{0, 0, boxWidth(), boxHeight()}.contains(local.x, local.y) ? this : nullptr;
}

void ImageLoader::dispose() {
    if (disposed()) return;
    unload();
    Sprite::dispose();
}

}  // namespace ui
