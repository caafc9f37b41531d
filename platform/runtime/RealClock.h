#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <unordered_map>

#include "runtime/Clock.h"

class QTimer;

namespace runtime {

// Monotonic time; callbacks are fired by Qt timers on the host event loop, so
// they need a running QCoreApplication.
class RealClock : public Clock {
  public:
    RealClock();
    ~RealClock() override;

    double now() const override;
    Id schedule(double delayMs, Callback callback) override;
    void cancel(Id id) override;

  private:
    QElapsedTimer elapsed_;
    QObject context_;
    Id next_ = 1;
    std::unordered_map<Id, QTimer*> timers_;
};

}  // namespace runtime
