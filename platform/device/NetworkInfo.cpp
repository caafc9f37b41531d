#include <QCoreApplication>
#include <QNetworkInformation>

#include "device/NetworkInfo.h"

namespace device {

namespace {

// The backend is loaded when the app first asks, not when the app starts:
// it brings the system's network monitor (GLib's GIO or NetworkManager's
// D-Bus service, with the libraries they need), which the launch and an app
// that never shares have no use for. Both backends tell the state as soon as
// they are loaded.
class QtNetworkInfo : public NetworkInfo {
  public:
    bool isSupported() const override { return loaded() && QNetworkInformation::instance(); }
    bool reachable() const override {
        if (!isSupported()) return false;
        return QNetworkInformation::instance()->reachability() ==
               QNetworkInformation::Reachability::Online;
    }

  private:
    bool loaded() const {
        if (!tried_ && QCoreApplication::instance()) {
            tried_ = true;
            loaded_ = QNetworkInformation::loadBackendByFeatures(
                QNetworkInformation::Feature::Reachability);
        }
        return loaded_;
    }

    mutable bool tried_ = false;
    mutable bool loaded_ = false;
};

}  // namespace

std::shared_ptr<NetworkInfo> NetworkInfo::create() {
    return Factory::make([] { return std::make_unique<QtNetworkInfo>(); });
}

}  // namespace device
