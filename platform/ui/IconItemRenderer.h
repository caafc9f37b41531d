#pragma once

#include <memory>

#include "display/Image.h"
#include "ui/ListItemRenderer.h"

namespace ui {

// The list's default renderer: the icon of an IconItem at the top of the
// item, centred across it, at its own size and with no label. The item is as
// wide as its icon; an entry that is not an IconItem, or has no texture,
// shows nothing and wants no width.
class IconItemRenderer : public ListItemRenderer {
  public:
    double measureWidth(double height) const override;
    const std::shared_ptr<display::Image>& icon() const { return icon_; }

  protected:
    void commitData() override;
    void layoutContent() override;

  private:
    std::shared_ptr<display::Image> icon_;
};

}  // namespace ui
