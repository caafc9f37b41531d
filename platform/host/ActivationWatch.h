#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

namespace host {

// Sends the app's deactivate and activate events (runtime's
// NativeApplication) when the application goes to the background and comes
// back: when none of its windows is active any more, and when one is again.
// Moving between the app's own windows (its screen, a dialog over it) is
// neither, although the focus passes through no window on the way: a change
// counts once it has lasted SETTLE_MS.
class ActivationWatch {
  public:
    static constexpr double SETTLE_MS = 250;
    // Whether one of the app's windows is active now.
    using Probe = std::function<bool()>;

    // Without a probe, the application's state as Qt keeps it; the watch
    // then follows Qt's changes of that state and of the focus window.
    explicit ActivationWatch(Probe probe = {});
    ~ActivationWatch();
    ActivationWatch(const ActivationWatch&) = delete;
    ActivationWatch& operator=(const ActivationWatch&) = delete;

    // Something may have changed: looked at again once it has settled.
    void changed();

  private:
    void settle();

    Probe probe_;
    // What the app was told last; it starts in the background, as Qt's
    // state does.
    bool active_ = false;
    std::uint64_t settling_ = 0;
    QObject context_;
};

}  // namespace host
