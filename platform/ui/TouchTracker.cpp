/*
 * Holds on to a touch by its id, with -1 for none, and filters events down to that touch.
 */
#include "ui/TouchTracker.h"

namespace ui {

const display::Touch* TouchTracker::follow(const runtime::Event& event,
                                           const display::DisplayObject& control) {
    const auto* data = std::any_cast<display::TouchData>(&event.data);
    const display::Touch* touch = data ? data->getTouch(control) : nullptr;
    if (!touch) return nullptr;
    if (id_ < 0) {
        if (touch->phase != display::TouchPhase::Began) return nullptr;
        id_ = touch->id;
        return touch;
    }
    if (touch->id != id_ || touch->phase == display::TouchPhase::Began) return nullptr;
    // Cleared before returning, so active() is already false while the caller handles the end.
    if (touch->phase == display::TouchPhase::Ended) id_ = -1;
    return touch;
}

}  // namespace ui
