#include "ui/IconItemRenderer.h"

#include "ui/IconItem.h"

namespace ui {

double IconItemRenderer::measureWidth(double) const {
    return icon_ ? icon_->texture()->width() : 0;
}

void IconItemRenderer::commitData() {
    const auto* item = std::any_cast<IconItem>(&data());
    display::TexturePtr texture = item ? item->texture : nullptr;
    if (!texture) {
        if (icon_) removeChild(icon_.get(), true);
        icon_.reset();
    } else if (icon_) {
        icon_->setTexture(std::move(texture));
    } else {
        icon_ = std::make_shared<display::Image>(std::move(texture));
        addChild(icon_);
    }
    layoutContent();
    invalidateSize();
}

void IconItemRenderer::layoutContent() {
    if (!icon_) return;
    icon_->setPosition((itemWidth() - icon_->texture()->width()) / 2, 0);
}

}  // namespace ui
