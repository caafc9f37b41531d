/*
 * Folds bursts of state and focus changes into single events: each change restarts one timer, and
 * only when it fires is the probe asked and its answer compared with the last one sent.
 */
#include "host/ActivationWatch.h"

#include <QGuiApplication>
#include <QWindow>

#include "runtime/Clock.h"
#include "runtime/NativeApplication.h"

namespace host {

using runtime::NativeApplication;

ActivationWatch::ActivationWatch(Probe probe) : probe_(std::move(probe)) {
    // With a probe passed in, nothing is connected to Qt, so changed() must be called from
    // outside.
    if (probe_) return;
    probe_ = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &context_,
                         [this] { changed(); });
        QObject::connect(app, &QGuiApplication::focusWindowChanged, &context_,
                         [this] { changed(); });
    }
}

ActivationWatch::~ActivationWatch() {
    // The pending callback holds `this`, so it must not outlive the watch.
    if (settling_) runtime::clearTimeout(settling_);
}

void ActivationWatch::changed() {
    if (settling_) runtime::clearTimeout(settling_);
    settling_ = runtime::setTimeout([this] { settle(); }, SETTLE_MS);
}

void ActivationWatch::settle() {
    // This timer has fired; 0 keeps changed() and the destructor from clearing its old id.
    settling_ = 0;
    const bool active = probe_();
    // Away and back within 250 ms ends here, with no event.
    if (active == active_) return;
    active_ = active;
    NativeApplication::instance().dispatchEvent(active ? NativeApplication::ACTIVATE
                                                       : NativeApplication::DEACTIVATE);
}

}  // namespace host
