#include <QCoreApplication>
#include <QNetworkInformation>

#include "device/NetworkInfo.h"

namespace device {

namespace {

class QtNetworkInfo : public NetworkInfo {
  public:
    QtNetworkInfo() {
        if (QCoreApplication::instance()) {
            loaded_ = QNetworkInformation::loadBackendByFeatures(
                QNetworkInformation::Feature::Reachability);
        }
    }
    bool isSupported() const override { return loaded_ && QNetworkInformation::instance(); }
    bool reachable() const override {
        if (!isSupported()) return false;
        return QNetworkInformation::instance()->reachability() ==
               QNetworkInformation::Reachability::Online;
    }

  private:
    bool loaded_ = false;
};

}  // namespace

std::shared_ptr<NetworkInfo> NetworkInfo::create() {
    return Factory::make([] { return std::make_unique<QtNetworkInfo>(); });
}

}  // namespace device
