#pragma once

#include <memory>
#include <vector>

#include "raster/Geometry.h"

namespace display {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended };

// One finger (or the mouse) on the stage, in stage points. The target is the
// object hit when the touch began; it keeps getting the touch until it ends.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    double globalX = 0;
    double globalY = 0;
    std::weak_ptr<DisplayObject> target;

    raster::Point location(const DisplayObject& space) const;
};

// The data of a "touch" event: the touches that changed.
struct TouchData {
    std::vector<Touch> touches;

    // The first touch whose target is `object` or lies below it, in the given
    // phase when one is given; null when there is none.
    const Touch* getTouch(const DisplayObject& object) const;
    const Touch* getTouch(const DisplayObject& object, TouchPhase phase) const;
};

}  // namespace display
