#pragma once

#include <any>
#include <string>

#include "display/Sprite.h"
#include "ui/TouchTracker.h"

namespace ui {

class List;

// One entry of a List as it is drawn: the list gives it its index, itself as
// owner, the item and whether it is selected, and a size (its height is the
// list's; its width is what measureWidth asks for).
//
// A tap selects: the first touch that begins on the renderer is tracked, and
// when it ends inside the renderer's rectangle on a renderer not yet
// selected, the renderer selects itself, which sends "change"; the list turns
// that into its own selection. A touch that moves List::MIN_DRAG_DISTANCE or
// more from where it began, a scroll of the owner, a new item or removal
// from the stage forgets the tracked touch, so a drag never selects.
class ListItemRenderer : public display::Sprite {
  public:
    static inline const std::string CHANGE = "change";

    ListItemRenderer();
    ~ListItemRenderer() override;

    int index() const { return index_; }
    void setIndex(int value);
    List* owner() const { return owner_; }
    // Moves the scroll listener from the old owner to the new one.
    void setOwner(List* value);
    const std::any& data() const { return data_; }
    // Always counts as new: the renderer shows the item afresh.
    void setData(std::any value);
    bool isSelected() const { return selected_; }
    // Sends "change" when the value differs.
    void setSelected(bool value);

    // The width the renderer wants at the given height.
    virtual double measureWidth(double height) const = 0;
    // The size the list gives it; lays the content out again when it changed.
    void setItemSize(double width, double height);
    double itemWidth() const { return width_; }
    double itemHeight() const { return height_; }

    // Its whole rectangle takes touches.
    display::DisplayObject* hitTest(raster::Point local) override;
    raster::Rect getBounds(const display::DisplayObject* targetSpace) const override;
    void dispose() override;

  protected:
    // Shows the current data (called after every new item).
    virtual void commitData() = 0;
    // Shows the new selection state; called before "change" is sent.
    virtual void commitSelection() {}
    // Places the content inside itemWidth() by itemHeight().
    virtual void layoutContent() = 0;
    // Asks the owner to lay its items out again (after a change of the
    // renderer's wanted width).
    void invalidateSize();

  private:
    void onTouch(runtime::Event& event);
    void dropTouch() { touch_.reset(); }

    int index_ = -1;
    List* owner_ = nullptr;
    std::any data_;
    bool selected_ = false;
    double width_ = 0;
    double height_ = 0;
    TouchTracker touch_;
    raster::Point touchStart_;
};

}  // namespace ui
