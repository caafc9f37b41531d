#pragma once

#include <memory>

#include "display/Image.h"
#include "ui/ListItemRenderer.h"

namespace ui {

// The list's default renderer: the icon of an IconItem at the top of the
// item, centred across it, at its own size and with no label. The item is as
// wide as its icon; an entry that is not an IconItem, or has no texture,
// shows nothing and wants no width.
//
// With a selected skin, the selected item shows that picture over its icon,
// fitted to the icon's box; without one, being selected looks like nothing.
class IconItemRenderer : public ListItemRenderer {
  public:
    explicit IconItemRenderer(display::TexturePtr selectedSkin = nullptr);

    double measureWidth(double height) const override;
    const std::shared_ptr<display::Image>& icon() const { return icon_; }
    // Null without a selected skin.
    const std::shared_ptr<display::Image>& selectedSkin() const { return selectedSkin_; }

  protected:
    void commitData() override;
    void commitSelection() override;
    void layoutContent() override;

  private:
    std::shared_ptr<display::Image> icon_;
    std::shared_ptr<display::Image> selectedSkin_;
};

}  // namespace ui
