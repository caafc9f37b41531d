#pragma once

#include <QPointer>
#include <deque>

#include "device/Dialogs.h"

class QMessageBox;
class QProgressDialog;

namespace device {

// Dialogs as Qt widgets over the app's window (ModalOverApp): an alert is a
// message box whose text is the title, with the message below; a progress
// dialog shows its title as its text. Alerts wait in line and show one at a
// time. Both are answered by signal; nothing blocks the event loop.
class QtDialogs : public Dialogs {
  public:
    ~QtDialogs() override;
    bool isSupported() const override;
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons, std::function<void(int)> done) override;
    void showProgress(const std::string& title, const std::string& message,
                      std::function<void()> cancelled) override;
    void hideProgress() override;
    bool progressShown() const override;

    // The alert shown now and the progress dialog, or null; how many alerts
    // wait behind the one shown.
    QMessageBox* alert() const { return alert_; }
    QProgressDialog* progress() const { return progress_; }
    std::size_t alertsWaiting() const { return waiting_.size(); }

  private:
    struct Alert {
        std::string title, message;
        std::vector<std::string> buttons;
        std::function<void(int)> done;
    };
    void showNextAlert();

    std::deque<Alert> waiting_;
    QPointer<QMessageBox> alert_;
    // What the alert on screen says, to tell a repeat of it.
    Alert shown_;
    QPointer<QProgressDialog> progress_;
};

}  // namespace device
