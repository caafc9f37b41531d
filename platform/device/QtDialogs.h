#pragma once

#include <QPointer>

#include "device/Dialogs.h"

class QProgressDialog;

namespace device {

// Dialogs as non-modal Qt widgets: shown with open(), answered by signal.
class QtDialogs : public Dialogs {
  public:
    ~QtDialogs() override;
    bool isSupported() const override;
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons, std::function<void(int)> done) override;
    void showProgress(const std::string& title, const std::string& message) override;
    void hideProgress() override;
    bool progressShown() const override;

  private:
    QPointer<QProgressDialog> progress_;
};

}  // namespace device
