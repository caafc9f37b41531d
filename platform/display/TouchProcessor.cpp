/*
 * Keeps one entry for a pointer id from its begin to its end and dispatches a copy of it at each
 * change, so handlers never hold the stored entry.
 */
#include "display/TouchProcessor.h"

#include "display/DisplayEvents.h"
#include "display/Stage.h"

namespace display {

void TouchProcessor::began(int id, double x, double y) {
    if (touches_.count(id)) return;
    DisplayObject* hit = stage_.hitTest(stage_.globalToLocal({x, y}));
    // Nothing is stored for a miss, so later moves and the end of this id are ignored too.
    if (!hit) return;
    Touch touch{id, TouchPhase::Began, x, y, hit->weak_from_this()};
    touches_[id] = touch;
    send(touch);
}

void TouchProcessor::moved(int id, double x, double y) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.phase = TouchPhase::Moved;
    it->second.globalX = x;
    it->second.globalY = y;
    send(it->second);
}

void TouchProcessor::ended(int id, double x, double y) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch touch = it->second;
    // Erased before the dispatch, so a handler already finds the id gone from the count.
    touches_.erase(it);
    touch.phase = TouchPhase::Ended;
    touch.globalX = x;
    touch.globalY = y;
    send(touch);
}

void TouchProcessor::send(Touch touch) {
    // Held for the dispatch: a handler may take the target off the stage.
    const std::shared_ptr<DisplayObject> target = touch.target.lock();
    if (!target) return;
    TouchData data{{std::move(touch)}};
    runtime::Event event(events::TOUCH, data, true);
    target->dispatchEvent(event);
}

}  // namespace display
