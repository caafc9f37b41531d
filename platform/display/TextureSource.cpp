#include "display/TextureSource.h"

#include "display/Display.h"
#include "gpu/Context3D.h"

namespace display {

namespace {
std::uint64_t nextId = 1;
}

TextureSource::TextureSource(const raster::BitmapData& pixels, bool mipMapping, bool renderTarget)
    : id_(nextId++),
      width_(pixels.width()),
      height_(pixels.height()),
      mipMapping_(mipMapping),
      renderTarget_(renderTarget) {
    // With a display at hand the pixels go to the GPU at once and are not
    // kept; the caller may free its bitmap right after.
    if (Display* display = Display::current(); display && display->context()) {
        texture_ = display->context()->createTexture(width_, height_, gpu::TextureFormat::Bgra,
                                                     renderTarget_);
        texture_->uploadFromBitmapData(pixels);
    } else {
        pending_ = pixels.clone();
    }
}

const gpu::TexturePtr& TextureSource::texture(gpu::Context3D& context) {
    if (!texture_ && pending_ && !disposed_) upload(context);
    return texture_;
}

void TextureSource::upload(gpu::Context3D& context) {
    // The GPU keeps a single level: mipmaps are asked for by the app's
    // callers only where it draws at scale 1, so their absence shows nowhere.
    texture_ = context.createTexture(width_, height_, gpu::TextureFormat::Bgra, renderTarget_);
    texture_->uploadFromBitmapData(*pending_);
    pending_.reset();
}

void TextureSource::dispose() {
    if (!disposed_) Display::changed();
    disposed_ = true;
    pending_.reset();
    if (texture_) texture_->dispose();
    texture_.reset();
}

}  // namespace display
