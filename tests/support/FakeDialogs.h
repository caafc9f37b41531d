/*
 * Keeps what the app asked the dialogs to show, and lets the test act as the user. Alerts pile up
 * in a list and stay there once answered, while progress is a single state that showProgress()
 * sets and hideProgress() or cancelProgress() ends.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/Dialogs.h"

namespace testing_support {

// Records every dialog; a test answers an alert by calling press().
class FakeDialogs : public device::Dialogs {
  public:
    struct Alert {
        std::string title, message;
        std::vector<std::string> buttons;
        std::function<void(int)> done;
    };

    bool isSupported() const override { return supported; }
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons,
                   std::function<void(int)> done) override {
        alerts.push_back({title, message, buttons, std::move(done)});
    }
    void showProgress(const std::string& title, const std::string& message,
                      std::function<void()> cancelled) override {
        progress = true;
        progressTexts.push_back(title + "|" + message);
        progressCancelled = std::move(cancelled);
    }
    void hideProgress() override {
        progress = false;
        progressCancelled = nullptr;
    }
    bool progressShown() const override { return progress; }

    void press(int button) {
        // Copied, since the callback may show another alert, and the growing vector would then
        // move the one being run. Takes the newest alert, so there must be one.
        auto done = alerts.back().done;
        if (done) done(button);
    }
    // The user presses the progress dialog's Cancel, which only a dialog
    // shown with a cancel callback has.
    bool cancelProgress() {
        if (!progress || !progressCancelled) return false;
        // The state is cleared before the call, so a callback that opens a new progress dialog
        // keeps it, and a second cancel returns false.
        auto cancelled = std::move(progressCancelled);
        progress = false;
        cancelled();
        return true;
    }

    bool supported = true;
    bool progress = false;
    std::function<void()> progressCancelled;
    std::vector<Alert> alerts;
    std::vector<std::string> progressTexts;
};

}  // namespace testing_support
