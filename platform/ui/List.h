#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/Quad.h"
#include "display/Sprite.h"
#include "ui/ListItemRenderer.h"
#include "ui/TouchTracker.h"

namespace ui {

// A horizontal strip of items laid out left to right at the widths their
// renderers ask for and stretched to the list's height.
//
// Renderers exist only for the items in view and up to LOAD_AHEAD of the
// list's width beyond either edge; as the content scrolls, a renderer whose
// item has left that span is handed the next item coming into it (a new
// index and item), so a list of thousands of items holds a few renderers
// and a renderer that loads what it shows loads only near the view. An item
// that has never had a renderer counts as wide as the first one measured.
//
// The list scrolls by dragging only while its content is wider than the list
// itself; a scroll bar floats over the bottom of the content while a drag is
// under way. Scroll positions and item places are snapped to whole pixels of
// the current display. Only what lies inside the list's rectangle takes
// touches and is drawn: items wholly outside it are hidden, and one cut by an
// edge is clipped to it.
//
// Events: "change" when the selected index changes (renderers select by a
// tap, see ListItemRenderer), "scroll" when the content moves or a drag
// starts.
class List : public display::Sprite {
  public:
    static inline const std::string CHANGE = "change";
    static inline const std::string SCROLL = "scroll";
    // How far a touch must move before it drags the content, in points; a
    // shorter wobble still counts as a tap.
    static constexpr double MIN_DRAG_DISTANCE = 6;
    static constexpr double SCROLL_BAR_THICKNESS = 4;
    // The span kept rendered past each edge, as a fraction of the list's width.
    static constexpr double LOAD_AHEAD = 0.5;

    using ItemRendererFactory = std::function<std::shared_ptr<ListItemRenderer>()>;

    List();
    ~List() override;

    // The list's own box: these resize it, they do not scale it.
    void setWidth(double value) override;
    void setHeight(double value) override;
    void setSize(double width, double height);
    double listWidth() const { return width_; }
    double listHeight() const { return height_; }

    // Replaces the items; the selection goes back to none.
    void setDataProvider(std::vector<std::any> items);
    const std::vector<std::any>& dataProvider() const { return items_; }
    // Used for the renderers made from now on; IconItemRenderer by default.
    void setItemRendererFactory(ItemRendererFactory factory);
    // The renderer showing item `index`, or null while it has none.
    ListItemRenderer* itemRendererAt(int index) const;
    // Every renderer the list holds, those waiting for an item included.
    std::size_t rendererCount() const { return active_.size() + spare_.size(); }

    // -1 for none. Throws std::out_of_range for an index below -1 or past
    // the items.
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    const std::any* selectedItem() const;

    double horizontalScrollPosition() const { return scrollX_; }
    // Clamped to 0..maxHorizontalScrollPosition() and snapped to pixels.
    void setHorizontalScrollPosition(double value);
    double maxHorizontalScrollPosition() const;
    double contentWidth() const { return contentWidth_; }
    bool isScrollable() const { return contentWidth_ > width_; }
    bool isDragging() const { return dragging_; }

    // Lays the items out again (a renderer asks for it when its width changes).
    void invalidateLayout();

    display::DisplayObject* hitTest(raster::Point local) override;
    raster::Rect getBounds(const display::DisplayObject* targetSpace) const override;
    void render(display::Painter& painter, double parentAlpha) override;
    // Releases the renderers and forgets the items; safe to repeat.
    void dispose() override;

  private:
    void clearRenderers();
    void layout();
    double widthOf(int index) const;
    ListItemRenderer& rendererFor(int index);
    void release(int index);
    void placeContent();
    double snap(double value) const;
    void onTouch(runtime::Event& event);
    void onRendererChange(ListItemRenderer& renderer);

    double width_ = 0;
    double height_ = 0;
    std::vector<std::any> items_;
    ItemRendererFactory factory_;
    // Item index -> its renderer, and the renderers waiting for an item.
    std::map<int, std::shared_ptr<ListItemRenderer>> active_;
    std::vector<std::shared_ptr<ListItemRenderer>> spare_;
    // Each item's width as last measured, or a negative value before that.
    std::vector<double> widths_;
    std::vector<double> lefts_;
    double typicalWidth_ = 0;
    std::shared_ptr<display::Sprite> content_;
    std::shared_ptr<display::Quad> scrollBar_;
    int selectedIndex_ = -1;
    double scrollX_ = 0;
    double contentWidth_ = 0;
    bool building_ = false;

    TouchTracker touch_;
    double touchStartX_ = 0;
    double scrollStartX_ = 0;
    bool dragging_ = false;
};

}  // namespace ui
