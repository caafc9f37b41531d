/*
 * Turns the item a list hands over into at most one icon image, which is kept and given a new
 * texture as items change. A new item goes through commitData, which updates the icon, places it,
 * sets the skin's visibility and only then asks the owner for a new layout.
 */
#include "ui/IconItemRenderer.h"

#include "ui/IconItem.h"

namespace ui {

IconItemRenderer::IconItemRenderer(display::TexturePtr selectedSkin) {
    if (!selectedSkin) return;
    selectedSkin_ = std::make_shared<display::Image>(std::move(selectedSkin));
    selectedSkin_->setTouchable(false);
    selectedSkin_->setVisible(false);
    addChild(selectedSkin_);
}

double IconItemRenderer::measureWidth(double) const {
    return icon_ ? icon_->texture()->width() : 0;
}

void IconItemRenderer::commitData() {
    // The pointer form of any_cast gives null for an empty or foreign value instead of throwing,
    // so a renderer emptied by the list simply loses its icon.
    const auto* item = std::any_cast<IconItem>(&data());
    display::TexturePtr texture = item ? item->texture : nullptr;
    if (!texture) {
        if (icon_) removeChild(icon_.get(), true);
        icon_.reset();
    } else if (icon_) {
        icon_->setTexture(std::move(texture));
    } else {
        icon_ = std::make_shared<display::Image>(std::move(texture));
        // Under the selected skin.
        addChildAt(icon_, 0);
    }
    layoutContent();
    commitSelection();
    invalidateSize();
}

void IconItemRenderer::commitSelection() {
    if (selectedSkin_) selectedSkin_->setVisible(isSelected() && icon_ != nullptr);
}

void IconItemRenderer::layoutContent() {
    if (!icon_) return;
    // On a reused renderer itemWidth() may still be the last item's: 100 with a 40 wide icon gives
    // x = 30, until setItemSize(40, ...) brings it to 0.
    icon_->setPosition((itemWidth() - icon_->texture()->width()) / 2, 0);
    if (selectedSkin_) {
        selectedSkin_->setPosition(icon_->x(), icon_->y());
        selectedSkin_->setWidth(icon_->texture()->width());
        selectedSkin_->setHeight(icon_->texture()->height());
    }
}

}  // namespace ui
