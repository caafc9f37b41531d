#pragma once

#include "display/DisplayObject.h"
#include "display/Touch.h"
#include "runtime/Event.h"

namespace ui {

// Follows one touch on a control: the first touch that begins on it, until
// that touch ends. Other touches on the control meanwhile are not its.
class TouchTracker {
  public:
    // The followed touch in a "touch" event on `control`: the one that just
    // began (and is now followed), moved or ended (and is let go). Null when
    // the event holds none of it.
    const display::Touch* follow(const runtime::Event& event,
                                 const display::DisplayObject& control);
    bool active() const { return id_ >= 0; }
    // Lets the touch go; its further moves and its end are ignored.
    void reset() { id_ = -1; }

  private:
    int id_ = -1;
};

}  // namespace ui
