#pragma once

class QDialog;
class QWidget;
class QWindow;

namespace device {

// How every dialog and sheet of the device services stands over the app:
// modal to the app's window (its screen takes no touch while the dialog is
// up), centred on it, and shown without an event loop of its own.
class ModalOverApp {
  public:
    // The window that shows the app's screen, or null while there is none.
    static QWindow* appWindow();
    // Shows `dialog` modal to the app's window and centred on it.
    static void open(QDialog* dialog);
    // Puts `widget` in the middle of the app's window, when there is one.
    static void centre(QWidget* widget);
};

}  // namespace device
