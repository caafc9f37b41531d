/*
 * Keeps a list of children and their parent_ pointers in step, and announces changes by events.
 * The list shares ownership of the children, while parent_ is a plain pointer back, so the two are
 * altered together. Adding ends in addChildAt and removal in removeChildAt. Event handlers run in
 * the middle of both and may edit the tree themselves, so positions and parents are looked up
 * again afterwards. Bounds, hit tests, rendering and disposal recurse through the children.
 */
#include "display/DisplayObjectContainer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "display/DisplayEvents.h"
#include "display/Painter.h"

namespace display {

DisplayObjectContainer::~DisplayObjectContainer() {
    // A child held elsewhere by a shared_ptr outlives this container, so its back pointer must not
    // be left dangling.
    for (auto& child : children_) child->parent_ = nullptr;
}

void DisplayObjectContainer::checkIndex(int index, int limit, const char* where) const {
    if (index < 0 || index > limit) {
        throw std::out_of_range(std::string("display::DisplayObjectContainer::") + where +
                                " Invalid child index " + std::to_string(index));
    }
}

DisplayObject* DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    checkIndex(index, numChildren(), "addChildAt");
    if (!child)
        throw std::invalid_argument("display::DisplayObjectContainer::addChildAt: null child");
    // Adding an ancestor would close a loop of parents, and walks up the tree, such as the one in
    // contains, would never end.
    if (child.get() == this ||
        (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
         static_cast<DisplayObjectContainer*>(child.get())->contains(this))) {
        throw std::invalid_argument(
            "display::DisplayObjectContainer::addChildAt: an object cannot be added to itself or "
            "to one of its children");
    }
    DisplayObject* raw = child.get();
    if (raw->parent_ == this) {
        // Only the order changes here, so no events are sent. numChildren() is valid for an
        // insertion but not as a position: re-adding the first of three children asks for 3 and
        // gets 2.
        setChildIndex(raw, std::min(index, numChildren() - 1));
        return raw;
    }
    if (raw->parent_) {
        raw->parent_->removeChild(raw);
        // Handlers run by the removal may have shortened this list since the index was checked.
        index = std::min(index, numChildren());
    }
    // Copied, not moved: the local reference keeps raw valid while the handlers below run.
    children_.insert(children_.begin() + index, child);
    raw->parent_ = this;
    changed();
    raw->dispatchEvent(events::ADDED);
    // A handler may have moved it on already.
    if (raw->parent_ == this && stage()) raw->broadcastEvent(events::ADDED_TO_STAGE);
    return raw;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child,
                                                                   bool dispose) {
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    checkIndex(index, numChildren() - 1, "removeChildAt");
    std::shared_ptr<DisplayObject> child = children_[index];
    child->dispatchEvent(events::REMOVED);
    if (stage()) child->broadcastEvent(events::REMOVED_FROM_STAGE);
    // Handlers may have changed the children: find it again.
    const auto it = std::find(children_.begin(), children_.end(), child);
    // If a handler has already taken the child out, its parent_ is left alone, since it may name a
    // new container by now.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        changed();
    }
    if (dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Later children slide down after each removal, so the position stays at begin: 1 to 3 of a,
    // b, c, d, e removes at 1 three times and leaves a, e. The second test stops the loop if
    // handlers have removed more.
    for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose);
}

const std::shared_ptr<DisplayObject>& DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren() - 1, "getChildAt");
    return children_[index];
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return child.get();
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i) {
        if (children_[i].get() == child) return i;
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) {
        throw std::invalid_argument(
            "display::DisplayObjectContainer::setChildIndex: not a child of this container");
    }
    checkIndex(index, numChildren() - 1, "setChildIndex");
    auto held = children_[old];
    // The index counts positions after this erase: moving a to 2 in a, b, c, d gives b, c, a, d.
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, std::move(held));
    changed();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // Walks up from the object, so the cost is its depth and not the size of this tree; null gives
    // false.
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

raster::Rect DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) {
        // Nothing covered: a point where the container's origin lands.
        const raster::Point origin = getTransformationMatrix(targetSpace).apply({0, 0});
        return {origin.x, origin.y, 0, 0};
    }
    double minX = std::numeric_limits<double>::max(), minY = minX;
    // lowest() is the most negative double; min() would be the smallest positive one and spoil
    // bounds that lie wholly below zero.
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const auto& child : children_) {
        const raster::Rect b = child->getBounds(targetSpace);
        minX = std::min(minX, b.left()), maxX = std::max(maxX, b.right());
        minY = std::min(minY, b.top()), maxY = std::max(maxY, b.bottom());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

DisplayObject* DisplayObjectContainer::hitTest(raster::Point local) {
    if (!visible() || !touchable()) return nullptr;
    // The topmost child wins. The container is not a target itself, so a point that misses the
    // children gives null.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // A child scaled to nothing covers nothing (and has no inverse).
        if ((*it)->scaleX() == 0 || (*it)->scaleY() == 0) continue;
        const raster::Point inChild = (*it)->transformationMatrix().inverted().apply(local);
        if (DisplayObject* hit = (*it)->hitTest(inChild)) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(Painter& painter, double parentAlpha) {
    // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
    const double alpha = parentAlpha * this->alpha();
    for (const auto& child : children_) {
        if (!child->hasVisibleArea()) continue;
        painter.pushState(*child);
        child->render(painter, alpha);
        painter.popState();
    }
}

void DisplayObjectContainer::dispose() {
    // A child's dispose may reach back here; iterate over a copy.
    const auto children = children_;
    for (const auto& child : children) child->dispose();
    DisplayObject::dispose();
}

}  // namespace display
