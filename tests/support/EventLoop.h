#pragma once

#include <functional>

namespace testing_support {

// Makes the process's Qt application (a GUI one, on the offscreen platform
// without a display) when the suite has made none, so that sockets, network
// replies and timers have an event loop.
void ensureQtApplication();

// Runs the Qt event loop until `done` holds or `boundMs` have passed, and
// tells which. Each turn also deletes what was let go of with deleteLater(),
// as the app's own loop does, then calls `eachTurn` (a manual clock's flush,
// say). The default bound is one only a hang reaches.
bool waitFor(const std::function<bool()>& done, int boundMs = 20000,
             const std::function<void()>& eachTurn = {});

}  // namespace testing_support
