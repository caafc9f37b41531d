#pragma once

#include <QObject>
#include <QPointer>
#include <any>

#include "device/CameraRoll.h"

#include <QFileDialog>

namespace device {

// The desktop camera roll: a file dialog over the app's window, modal to it
// but not blocking the event loop, opened in the user's Pictures folder, that
// offers only picture files. Closing it without a choice is the roll's cancel.
class FileDialogCameraRoll : public CameraRoll {
  public:
    FileDialogCameraRoll() = default;
    ~FileDialogCameraRoll() override;

    // Needs a widget application to show the dialog in.
    bool isSupported() const override;
    void browseForImage() override;

    // The open dialog, if any.
    QFileDialog* dialog() const { return dialog_; }

  private:
    void finish(const char* type, std::any data = {});

    QPointer<QFileDialog> dialog_;
    QMetaObject::Connection selected_, rejected_;
};

}  // namespace device
