/*
 * Reuses a running QGuiApplication or builds one that is never deleted.
 */
#include "display/GuiApplication.h"

#include <QGuiApplication>
#include <cstdlib>

namespace display {

bool ensureGuiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    if (QCoreApplication::instance()) return false;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && !(x11 && *x11) && !(wayland && *wayland)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // QGuiApplication keeps referring to argc and argv after its constructor returns, so they are
    // static and live as long as it does.
    static int argc = 1;
    static char name[] = "quorvel";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}

}  // namespace display
