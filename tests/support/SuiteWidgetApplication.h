#pragma once

// A widget application for one test suite, for the desktop backends that
// show Qt widgets: made in the suite's SetUpTestSuite (the offscreen platform
// when there is no display) and deleted in its TearDownTestSuite, before the
// exit handlers: an application left to static destruction outlives the parts
// of Qt it needs to go.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

namespace testing_support {

class SuiteWidgetApplication {
  public:
    static void start() {
        if (QCoreApplication::instance()) return;
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "quorvel-test";
        static char* argv[] = {name, nullptr};
        app() = new QApplication(argc, argv);
    }
    static void stop() {
        if (!app()) return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app();
        app() = nullptr;
    }

  private:
    static QApplication*& app() {
        static QApplication* made = nullptr;
        return made;
    }
};

}  // namespace testing_support
