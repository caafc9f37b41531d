#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include "runtime/GuiApplication.h"

namespace testing_support {

void ensureQtApplication() {
    runtime::ensureGuiApplication();
}

bool waitFor(const std::function<bool()>& done, int boundMs,
             const std::function<void()>& eachTurn) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (eachTurn) eachTurn();
        // A turn with nothing to do leaves the processor to the threads the
        // test waits for rather than spinning.
        QThread::msleep(1);
    }
    return true;
}

}  // namespace testing_support
