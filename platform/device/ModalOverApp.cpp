#include "device/ModalOverApp.h"

#include <QDialog>
#include <QWindow>

#include "runtime/AppWindow.h"

namespace device {

QWindow* ModalOverApp::appWindow() {
    return runtime::AppWindow::get();
}

void ModalOverApp::open(QDialog* dialog) {
    if (QWindow* window = appWindow()) {
        // A window-modal dialog blocks its transient parent: the app's window
        // is a plain window, not a widget, so it is named here.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(window);
    }
    dialog->open();
    // Once shown, the dialog has its size (a message box sets it only then).
    centre(dialog);
}

void ModalOverApp::centre(QWidget* widget) {
    QWindow* window = appWindow();
    if (!window) return;
    const QRect area = window->geometry();
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

}  // namespace device
