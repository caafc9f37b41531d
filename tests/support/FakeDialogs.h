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
    void showProgress(const std::string& title, const std::string& message) override {
        progress = true;
        progressTexts.push_back(title + "|" + message);
    }
    void hideProgress() override { progress = false; }
    bool progressShown() const override { return progress; }

    void press(int button) {
        auto done = alerts.back().done;
        if (done) done(button);
    }

    bool supported = true;
    bool progress = false;
    std::vector<Alert> alerts;
    std::vector<std::string> progressTexts;
};

}  // namespace testing_support
