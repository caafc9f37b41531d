/*
 * Finds the touch that belongs to an object by climbing from the touch's target through its
 * parents, and maps a touch into an object's own space.
 */
#include "display/Touch.h"

#include "display/DisplayObjectContainer.h"

namespace display {

raster::Point Touch::location(const DisplayObject& space) const {
    return space.globalToLocal({globalX, globalY});
}

namespace {
bool isInside(const Touch& touch, const DisplayObject& object) {
    // A target that no longer exists locks to null and matches nothing, so both lookups pass over
    // such a touch.
    const auto target = touch.target.lock();
    for (const DisplayObject* o = target.get(); o; o = o->parent()) {
        if (o == &object) return true;
    }
    return false;
}
}  // namespace

const Touch* TouchData::getTouch(const DisplayObject& object) const {
    for (const auto& touch : touches) {
        if (isInside(touch, object)) return &touch;
    }
    return nullptr;
}

const Touch* TouchData::getTouch(const DisplayObject& object, TouchPhase phase) const {
    for (const auto& touch : touches) {
        if (touch.phase == phase && isInside(touch, object)) return &touch;
    }
    return nullptr;
}

}  // namespace display
