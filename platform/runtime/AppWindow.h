#pragma once

class QWindow;

namespace runtime {

// The window that shows the app's screen, while one does: the host's window
// enters itself here, so that sheets and dialogs of the device services can
// stand over it without knowing the host.
class AppWindow {
  public:
    static QWindow* get() { return window_; }
    static void set(QWindow* window) { window_ = window; }
    // Forgets `window` if it is the one entered.
    static void clear(QWindow* window) {
        if (window_ == window) window_ = nullptr;
    }

  private:
    static inline QWindow* window_ = nullptr;
};

}  // namespace runtime
