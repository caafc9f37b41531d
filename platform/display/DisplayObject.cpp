/*
 * Implements placement, bounds, hit-testing and event broadcast for a node of the display tree.
 * Coordinates are converted by chaining each node's matrix along parent_ up to the top; bounds,
 * width and height, and the local and global conversions all rest on getTransformationMatrix().
 * Setters that affect the picture end in changed(), which wakes the displays without deciding
 * whether anything really looks different.
 */
#include "display/DisplayObject.h"

#include <algorithm>
#include <vector>

#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/DisplayObjectContainer.h"
#include "display/Stage.h"

namespace display {

DisplayObject::~DisplayObject() = default;

void DisplayObject::setAlpha(double value) {
    // Out-of-range values are pulled in: 1.4 becomes 1 and -0.2 becomes 0.
    alpha_ = std::clamp(value, 0.0, 1.0);
    changed();
}

void DisplayObject::changed() {
    Display::changed();
}

void DisplayObject::addEventListener(const std::string& type, const void* owner,
                                     Listener listener) {
    runtime::EventDispatcher::addEventListener(type, owner, std::move(listener));
    // The loop looks for "enterFrame" listeners only while it runs, so one added during its sleep
    // has to wake it.
    if (type == events::ENTER_FRAME) changed();
}

const void* DisplayObject::addEventListener(const std::string& type, Listener listener) {
    const void* key = runtime::EventDispatcher::addEventListener(type, std::move(listener));
    if (type == events::ENTER_FRAME) changed();
    return key;
}

raster::Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    // Shortcut for the direct parent, which needs neither the walk to the top nor an inverse.
    if (targetSpace == parent_ && parent_) return transformationMatrix();
    raster::Matrix toRoot;
    for (const DisplayObject* o = this; o; o = o->parent_)
        toRoot = toRoot.then(o->transformationMatrix());
    // The topmost ancestor's own placement is part of the chain only when it
    // has one: the global space is the root's parent space.
    if (!targetSpace) return toRoot;
    raster::Matrix targetToRoot;
    for (const DisplayObject* o = targetSpace; o; o = o->parent_) {
        targetToRoot = targetToRoot.then(o->transformationMatrix());
    }
    // Up to the top, then down into the target: an object at x 10 in a parent at x 100 lies at
    // 110, which is 80 for a target placed at x 30. Both objects must share their topmost ancestor
    // for this to have meaning.
    return toRoot.then(targetToRoot.inverted());
}

raster::Rect transformRect(const raster::Matrix& matrix, const raster::Rect& area) {
    // All four corners are needed because a rotation can make any of them the outermost: an area
    // of 10 by 20 turned by 90 degrees comes out 20 by 10.
    const raster::Point corners[4] = {
        matrix.apply({area.left(), area.top()}), matrix.apply({area.right(), area.top()}),
        matrix.apply({area.left(), area.bottom()}), matrix.apply({area.right(), area.bottom()})};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

raster::Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return transformRect(getTransformationMatrix(targetSpace), localBounds());
}

raster::Point DisplayObject::localToGlobal(raster::Point local) const {
    return getTransformationMatrix(nullptr).apply(local);
}

raster::Point DisplayObject::globalToLocal(raster::Point global) const {
    return getTransformationMatrix(nullptr).inverted().apply(global);
}

double DisplayObject::width() const {
    // Without a parent the target is null and the matrix is still this object's own, so its scale
    // counts on or off the tree.
    return getBounds(parent()).width;
}

double DisplayObject::height() const {
    return getBounds(parent()).height;
}

void DisplayObject::setWidth(double value) {
    // Scale so that the bounds in the parent come out `value` wide; an object
    // scaled to nothing starts again from scale 1.
    if (transform_.scaleX == 0) transform_.scaleX = 1;
    const double actual = width();
    // An object without any width keeps its scale, as no factor could widen it.
    if (actual != 0) transform_.scaleX *= value / actual;
    changed();
}

void DisplayObject::setHeight(double value) {
    if (transform_.scaleY == 0) transform_.scaleY = 1;
    const double actual = height();
    // With scaleY 0 and a local height of 40, setting 20 starts from scale 1, measures 40 and ends
    // at 0.5.
    if (actual != 0) transform_.scaleY *= value / actual;
    changed();
}

DisplayObject* DisplayObject::hitTest(raster::Point local) {
    if (!visible_ || !touchable_) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

Stage* DisplayObject::stage() const {
    // Null when the topmost ancestor is not a stage, as in a subtree not yet added.
    return dynamic_cast<Stage*>(root());
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_) {
        // The parent may hold the last reference, so `this` must not be used after the call.
        parent_->removeChild(this, dispose);
    } else if (dispose) {
        this->dispose();
    }
}

void DisplayObject::dispose() {
    disposed_ = true;
    removeEventListeners();
}

void DisplayObject::render(Painter&, double) {}

bool DisplayObject::hasVisibleArea() const {
    return visible_ && alpha_ > 0 && transform_.scaleX != 0 && transform_.scaleY != 0;
}

runtime::EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

void DisplayObject::broadcastEvent(const std::string& type, const std::any& data) {
    // Each receiver is held while the others run, when it is shared at all.
    std::vector<std::pair<DisplayObject*, std::shared_ptr<DisplayObject>>> receivers;
    std::vector<DisplayObject*> pending{this};
    while (!pending.empty()) {
        DisplayObject* o = pending.back();
        pending.pop_back();
        // The lock gives null for an object not owned by a shared_ptr; the plain pointer beside it
        // is used either way.
        if (o->hasEventListener(type)) receivers.emplace_back(o, o->weak_from_this().lock());
        if (auto* container = dynamic_cast<DisplayObjectContainer*>(o)) {
            const auto& children = container->children();
            // Pushed in reverse so that the first child is popped first and its whole subtree
            // comes before the next child.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(it->get());
        }
    }
    const auto alive = aliveToken();
    for (const auto& [receiver, held] : receivers) {
        // A handler may have destroyed this object; the token is tested before `this` is used
        // again.
        if (!*alive) return;
        bool inside = false;
        // Walks up from the receiver, which counts as inside when it is this object itself. One
        // moved elsewhere within the subtree still gets the event.
        for (const DisplayObject* o = receiver; o; o = o->parent_) inside |= (o == this);
        if (!inside) continue;
        // A fresh event for each receiver, so nothing one handler does to it carries over to the
        // next.
        runtime::Event event(type, data);
        receiver->dispatchEvent(event);
    }
}

}  // namespace display
