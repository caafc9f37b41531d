/*
 * Counts milliseconds from its own construction and runs each callback once, through a single-shot
 * timer listed in timers_ until it fires or is cancelled.
 */
#include "runtime/RealClock.h"

#include <QTimer>
#include <cmath>

namespace runtime {

RealClock::RealClock() {
    elapsed_.start();
}

RealClock::~RealClock() {
    for (auto& [id, timer] : timers_) delete timer;
}

double RealClock::now() const {
    return static_cast<double>(elapsed_.nsecsElapsed()) / 1e6;
}

Clock::Id RealClock::schedule(double delayMs, Callback callback) {
    const Id id = next_++;
    auto* timer = new QTimer(&context_);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &context_,
                     [this, id, callback = std::move(callback)] {
                         auto it = timers_.find(id);
                         if (it == timers_.end()) return;
                         // Deleted later because the timer is still sending its signal and its
                         // connection owns this callback. The entry goes first, so cancelling this
                         // id from the callback does nothing.
                         it->second->deleteLater();
                         timers_.erase(it);
                         callback();
                     });
    timers_.emplace(id, timer);
    // Rounded up so 0.2 ms waits 1 ms; negative delays become 0.
    timer->start(static_cast<int>(std::ceil(delayMs > 0 ? delayMs : 0)));
    return id;
}

void RealClock::cancel(Id id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

}  // namespace runtime
