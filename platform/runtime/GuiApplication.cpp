/*
 * Creates the process's QGuiApplication on demand and falls back to Qt's offscreen platform when
 * the environment names no display.
 */
#include "runtime/GuiApplication.h"

#include <QGuiApplication>
#include <cstdlib>

namespace runtime {

namespace {

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

bool displayAvailable() {
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool ensureGuiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    if (QCoreApplication::instance()) return false;
    // Qt picks its platform while the application is constructed, so this must come first.
    if (!displayAvailable()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication keeps referring to argc and argv, so both are static.
    static int argc = 1;
    static char name[] = "quorvel";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}

}  // namespace runtime
