/*
 * Keeps the state a list gives one entry and calls the subclass hooks when it changes: setData
 * leads to commitData, setSelected to commitSelection and setItemSize to layoutContent. Touch
 * handling runs beside this and ends in setSelected, the same call the list uses, so both ways of
 * selecting send the same event.
 */
#include "ui/ListItemRenderer.h"

#include <cmath>

#include "display/DisplayEvents.h"
#include "ui/List.h"

namespace ui {

ListItemRenderer::ListItemRenderer() {
    addEventListener(display::events::TOUCH, this, [this](runtime::Event& e) { onTouch(e); });
    addEventListener(display::events::REMOVED_FROM_STAGE, this,
                     [this](runtime::Event&) { dropTouch(); });
}

ListItemRenderer::~ListItemRenderer() {
    // The owner's listener captures this, so it must not outlive the renderer. The list clears the
    // owner in its own destructor, so the pointer does not dangle here.
    if (owner_) owner_->removeEventListener(List::SCROLL, this);
}

void ListItemRenderer::setIndex(int value) {
    if (index_ == value) return;
    index_ = value;
    dropTouch();
}

void ListItemRenderer::setOwner(List* value) {
    if (owner_ == value) return;
    if (owner_) owner_->removeEventListener(List::SCROLL, this);
    owner_ = value;
    if (owner_) {
        owner_->addEventListener(List::SCROLL, this, [this](runtime::Event&) { dropTouch(); });
    }
    dropTouch();
}

void ListItemRenderer::setData(std::any value) {
    data_ = std::move(value);
    dropTouch();
    commitData();
}

void ListItemRenderer::setSelected(bool value) {
    // This check also ends the echo between list and renderer, as each passes its selection on to
    // the other.
    if (selected_ == value) return;
    selected_ = value;
    commitSelection();
    dispatchEvent(CHANGE);
}

void ListItemRenderer::setItemSize(double width, double height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    layoutContent();
}

void ListItemRenderer::invalidateSize() {
    // The list ignores this during its own layout pass, so commitData may call it while being
    // handed an item.
    if (owner_) owner_->invalidateLayout();
}

display::DisplayObject* ListItemRenderer::hitTest(raster::Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (DisplayObject* hit = Sprite::hitTest(local)) return hit;
    return raster::Rect{0, 0, width_, height_}.contains(local.x, local.y) ? this : nullptr;
}

raster::Rect ListItemRenderer::getBounds(const display::DisplayObject* targetSpace) const {
    return display::transformRect(getTransformationMatrix(targetSpace), {0, 0, width_, height_});
}

void ListItemRenderer::dispose() {
    setOwner(nullptr);
    Sprite::dispose();
}

void ListItemRenderer::onTouch(runtime::Event& event) {
    const display::Touch* touch = touch_.follow(event, *this);
    if (!touch) return;
    // A finger that travels further than a tap's wobble is a swipe, even
    // where the owner does not scroll (its content fits, or it is held at
    // an end): it never selects.
    if (touch->phase == display::TouchPhase::Began) {
        // Global coordinates keep the distance right even if the renderer itself moves under the
        // finger.
        touchStart_ = {touch->globalX, touch->globalY};
        return;
    }
    // Tested before the phase, so a touch that ends far away is dropped too. A move of (3, 4) is 5
    // points and still a tap; (4, 5) is about 6.4 and a swipe.
    if (std::hypot(touch->globalX - touchStart_.x, touch->globalY - touchStart_.y) >=
        List::MIN_DRAG_DISTANCE) {
        dropTouch();
        return;
    }
    if (touch->phase != display::TouchPhase::Ended) return;
    const raster::Point p = touch->location(*this);
    // Tapping a selected item changes nothing; a tap never deselects.
    if (raster::Rect{0, 0, width_, height_}.contains(p.x, p.y) && !selected_) setSelected(true);
}

}  // namespace ui
