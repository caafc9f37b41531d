#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/ServiceFactory.h"

namespace device {

// Native alert and progress dialogs. Neither ever blocks the event loop: an
// alert reports the pressed button through its callback, a progress dialog
// its cancel.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual bool isSupported() const = 0;

    // Shows an alert with the given buttons; `done` gets the index of the
    // pressed one (or -1 when the alert was closed otherwise). The title is
    // the alert's main text, the message (when there is one) stands below it.
    // One alert is shown at a time: a later one waits for the one shown.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons,
                           std::function<void(int)> done = {}) = 0;
    // Shows a progress dialog with a spinner (indeterminate) until hidden.
    // With `cancelled` it has a Cancel button: pressing it hides the dialog
    // and calls `cancelled`.
    virtual void showProgress(const std::string& title, const std::string& message,
                              std::function<void()> cancelled = {}) = 0;
    virtual void hideProgress() = 0;
    virtual bool progressShown() const = 0;

    // Qt message boxes and progress dialogs (unsupported without a GUI), one
    // set shared by every caller, unless tests installed their own through
    // Factory.
    using Factory = ServiceFactory<Dialogs>;
    static std::shared_ptr<Dialogs> create();
};

}  // namespace device
