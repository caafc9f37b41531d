/*
 * Draws a texture over its local bounds, which are read from the texture on each call and so
 * follow setTexture.
 */
#include "display/Image.h"

#include <stdexcept>

#include "display/Painter.h"

namespace display {

Image::Image(TexturePtr texture) : texture_(std::move(texture)) {
    // This check and the one in setTexture let the other methods dereference texture_ freely.
    if (!texture_) throw std::invalid_argument("display::Image::Image: null texture");
}

void Image::setTexture(TexturePtr texture) {
    if (!texture) throw std::invalid_argument("display::Image::setTexture: null texture");
    texture_ = std::move(texture);
    changed();
}

raster::Rect Image::localBounds() const {
    return {0, 0, texture_->width(), texture_->height()};
}

void Image::render(Painter& painter, double parentAlpha) {
    painter.drawTexture(*texture_, localBounds(), parentAlpha * alpha());
}

}  // namespace display
