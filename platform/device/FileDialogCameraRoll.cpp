/*
 * Opens a non-blocking file dialog and turns its two signals into events. Both signals go through
 * finish(), which disconnects them, clears dialog_ and then dispatches, so one pick yields one
 * event and a listener can browse again.
 */
#include "device/FileDialogCameraRoll.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <string>

#include "device/ModalOverApp.h"
#include "runtime/Clock.h"
#include "runtime/PictureLoader.h"

namespace device {

FileDialogCameraRoll::~FileDialogCameraRoll() {
    // The connections capture `this` but have the dialog as their context, so destroying the roll
    // does not end them by itself.
    QObject::disconnect(selected_);
    QObject::disconnect(rejected_);
    // The QPointer is null if Qt has already deleted the dialog.
    if (dialog_) dialog_->deleteLater();
}

bool FileDialogCameraRoll::isSupported() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void FileDialogCameraRoll::browseForImage() {
    if (!isSupported()) {
        const auto alive = aliveToken();
        runtime::callLater([this, alive] {
            if (*alive) dispatchEvent(ERROR, std::string("FileDialogCameraRoll: no windows"));
        });
        return;
    }
    // A second call while the dialog is open is ignored.
    if (dialog_) return;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Choose a photo"), pictures);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // One filter of every picture type the decoder reads, and nothing else.
    QStringList patterns;
    // If the decoder lists png and jpg, the filter reads "Pictures (*.png *.jpg)".
    for (const std::string& suffix : runtime::PictureLoader::fileSuffixes()) {
        patterns.append("*." + QString::fromStdString(suffix));
    }
    dialog->setNameFilter(QStringLiteral("Pictures (%1)").arg(patterns.join(' ')));
    selected_ = QObject::connect(
        dialog, &QFileDialog::fileSelected, dialog,
        [this](const QString& file) { finish(SELECT, MediaFile{file.toStdString()}); });
    rejected_ =
        QObject::connect(dialog, &QFileDialog::rejected, dialog, [this] { finish(CANCEL); });
    dialog_ = dialog;
    // Modal to the app's window, so that its screen takes no press while a
    // pick is under way.
    ModalOverApp::open(dialog);
}

void FileDialogCameraRoll::finish(const char* type, std::any data) {
    QObject::disconnect(selected_);
    QObject::disconnect(rejected_);
    // Cleared before the dispatch, or a browseForImage() from a listener could return early.
    dialog_ = nullptr;
    dispatchEvent(type, std::move(data));
}

}  // namespace device
