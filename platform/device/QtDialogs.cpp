#include "device/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "device/ModalOverApp.h"
#include "device/QtText.h"

namespace device {

std::shared_ptr<Dialogs> Dialogs::create() {
    if (std::unique_ptr<Dialogs> replacement = Factory::make([] { return nullptr; })) {
        return replacement;
    }
    // One for the whole app, so that all alerts wait in one line.
    static std::weak_ptr<QtDialogs> shared;
    std::shared_ptr<QtDialogs> dialogs = shared.lock();
    if (!dialogs) {
        dialogs = std::make_shared<QtDialogs>();
        shared = dialogs;
    }
    return dialogs;
}

QtDialogs::~QtDialogs() {
    waiting_.clear();
    if (alert_) {
        // Closed without an answer: its callback belongs to the owner that goes.
        alert_->disconnect();
        alert_->close();
    }
    hideProgress();
}

bool QtDialogs::isSupported() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

void QtDialogs::showAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, std::function<void(int)> done) {
    if (!isSupported()) return;
    Alert asked{title, message, buttons, std::move(done)};
    // A repeat of an alert on screen or waiting, with nothing to answer, is
    // dropped: showing the same words again once the first is answered would
    // look as if the answer had done nothing.
    const auto repeats = [&asked](const Alert& other) {
        return !asked.done && asked.title == other.title && asked.message == other.message &&
               asked.buttons == other.buttons;
    };
    if (alert_ && repeats(shown_)) return;
    for (const Alert& waiting : waiting_) {
        if (repeats(waiting)) return;
    }
    waiting_.push_back(std::move(asked));
    if (!alert_) showNextAlert();
}

void QtDialogs::showNextAlert() {
    if (waiting_.empty()) return;
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();

    // The words go in the box itself, where a phone shows them and where
    // they can be read without a window manager's title bar.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                                qs(shown_.title));
    box->setObjectName("alert");
    box->setInformativeText(qs(shown_.message));
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> made;
    for (const auto& label : shown_.buttons) {
        made.push_back(box->addButton(qs(label), QMessageBox::AcceptRole));
    }
    if (made.empty()) made.push_back(box->addButton(QMessageBox::Ok));
    auto done = shown_.done;
    QObject::connect(box, &QMessageBox::finished, box, [this, box, made, done](int) {
        int index = -1;
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (box->clickedButton() == made[i]) index = int(i);
        }
        alert_ = nullptr;
        shown_ = {};
        // The answer first: it may ask for another alert, which then waits
        // behind those already waiting.
        if (done) done(index);
        if (!alert_) showNextAlert();
    });
    alert_ = box;
    ModalOverApp::open(box);
}

void QtDialogs::showProgress(const std::string& title, const std::string& message,
                             std::function<void()> cancelled) {
    if (!isSupported()) return;
    hideProgress();
    // The title is the dialog's text, as with the alerts; the message, when
    // there is one, below it.
    const QString text = message.empty() ? qs(title) : qs(title + "\n" + message);
    auto* progress = new QProgressDialog(text, cancelled ? QObject::tr("Cancel") : QString(), 0, 0);
    progress->setObjectName("progress");
    progress->setWindowTitle(QGuiApplication::applicationDisplayName());
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setMinimumDuration(0);
    // Cancel and the window's close button end in canceled(), Escape in
    // rejected() alone; the close button in both, answered once.
    const auto cancel = [this, progress, cancelled] {
        if (progress_ != progress) return;
        progress_ = nullptr;
        progress->deleteLater();
        if (cancelled) cancelled();
    };
    QObject::connect(progress, &QProgressDialog::canceled, progress, cancel);
    QObject::connect(progress, &QDialog::rejected, progress, cancel);
    progress_ = progress;
    ModalOverApp::open(progress);
}

void QtDialogs::hideProgress() {
    if (QProgressDialog* progress = progress_) {
        progress_ = nullptr;
        progress->disconnect();
        progress->close();
    }
}

bool QtDialogs::progressShown() const {
    return progress_ && progress_->isVisible();
}

}  // namespace device
