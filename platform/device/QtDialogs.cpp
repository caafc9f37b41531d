#include "device/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace device {

std::shared_ptr<Dialogs> Dialogs::create() {
    return Factory::make([] { return std::make_unique<QtDialogs>(); });
}

QtDialogs::~QtDialogs() {
    hideProgress();
}

bool QtDialogs::isSupported() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

void QtDialogs::showAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, std::function<void(int)> done) {
    if (!isSupported()) return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(title),
                                QString::fromStdString(message));
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> made;
    for (const auto& label : buttons) {
        made.push_back(box->addButton(QString::fromStdString(label), QMessageBox::AcceptRole));
    }
    if (made.empty()) made.push_back(box->addButton(QMessageBox::Ok));
    QObject::connect(box, &QMessageBox::finished, box, [box, made, done](int) {
        if (!done) return;
        int index = -1;
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (box->clickedButton() == made[i]) index = int(i);
        }
        done(index);
    });
    box->open();
}

void QtDialogs::showProgress(const std::string& title, const std::string& message) {
    if (!isSupported()) return;
    hideProgress();
    progress_ = new QProgressDialog(QString::fromStdString(message), QString(), 0, 0);
    progress_->setWindowTitle(QString::fromStdString(title));
    progress_->setAttribute(Qt::WA_DeleteOnClose);
    progress_->setMinimumDuration(0);
    progress_->open();
}

void QtDialogs::hideProgress() {
    if (progress_) progress_->close();
    progress_ = nullptr;
}

bool QtDialogs::progressShown() const {
    return progress_ && progress_->isVisible();
}

}  // namespace device
