/*
 * Makes views onto shared pixels: each texture pairs a TextureSource with a region in that
 * source's pixels and a scale that turns pixels into points. A texture without a parent frees the
 * source when disposed; those from fromTexture() and atScale() share it and hold their parent by
 * pointer. Once the source is disposed, every texture on it reports disposed().
 */
#include "display/Texture.h"

#include <stdexcept>

#include "display/Display.h"

namespace display {

Texture::Texture(std::shared_ptr<TextureSource> source, std::shared_ptr<Texture> parent,
                 raster::Rect region, double scale)
    : source_(std::move(source)), parent_(std::move(parent)), region_(region), scale_(scale) {}

std::shared_ptr<Texture> Texture::fromBitmapData(const raster::BitmapData& bitmap, bool mipMapping,
                                                 bool optimizeForRenderToTexture, double scale) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) {
        throw std::invalid_argument("display::Texture::fromBitmapData: empty bitmap");
    }
    // Written as a negation so that NaN is refused too; `scale <= 0` would let it through.
    if (!(scale > 0)) throw std::invalid_argument("display::Texture::fromBitmapData: scale <= 0");
    auto source = std::make_shared<TextureSource>(bitmap, mipMapping, optimizeForRenderToTexture);
    const raster::Rect whole{0, 0, double(bitmap.width()), double(bitmap.height())};
    return std::shared_ptr<Texture>(new Texture(std::move(source), nullptr, whole, scale));
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent,
                                              const raster::Rect& region) {
    if (!parent) throw std::invalid_argument("display::Texture::fromTexture: null parent");
    // The part inherits its parent's scale. In a parent at pixel 100 with scale 2, a region at x =
    // 10 and 20 wide starts at pixel 120 and is 40 pixels wide.
    const double s = parent->scale_;
    // The region in the source's pixels, clipped to the parent's own region.
    raster::Rect pixels{parent->region_.x + region.x * s, parent->region_.y + region.y * s,
                        region.width * s, region.height * s};
    pixels = pixels.intersection(parent->region_);
    return std::shared_ptr<Texture>(new Texture(parent->source_, parent, pixels, s));
}

std::shared_ptr<Texture> Texture::atScale(const std::shared_ptr<Texture>& texture, double scale) {
    if (!texture) throw std::invalid_argument("display::Texture::atScale: null texture");
    if (!(scale > 0)) throw std::invalid_argument("display::Texture::atScale: scale <= 0");
    // Passing `texture` as the parent is what keeps dispose() on the result from freeing the
    // shared pixels.
    return std::shared_ptr<Texture>(
        new Texture(texture->source_, texture, texture->region_, scale));
}

raster::Rect Texture::uvRect() const {
    const double w = source_->width(), h = source_->height();
    return {region_.x / w, region_.y / h, region_.width / w, region_.height / h};
}

void Texture::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // A released region is no longer drawn, which may change the picture.
    Display::changed();
    if (!parent_) source_->dispose();
}

}  // namespace display
