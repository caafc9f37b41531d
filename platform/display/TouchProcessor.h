#pragma once

#include <map>

#include "display/Touch.h"

namespace display {

class Stage;

// Turns pointer input into touches on the stage: a touch begins on the
// topmost visible, touchable object under it and is sent there as a bubbling
// "touch" event; its moves and its end go to the same object. Each pointer id
// is one touch; no second touch is simulated.
class TouchProcessor {
  public:
    explicit TouchProcessor(Stage& stage) : stage_(stage) {}

    // Stage points. A move or end of an id that never began is ignored, as is
    // a second begin of an id already down.
    void began(int id, double x, double y);
    void moved(int id, double x, double y);
    void ended(int id, double x, double y);

    int activeTouches() const { return static_cast<int>(touches_.size()); }
    bool simulateMultitouch() const { return false; }

  private:
    void send(Touch touch);

    Stage& stage_;
    std::map<int, Touch> touches_;
};

}  // namespace display
