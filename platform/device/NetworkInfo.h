#pragma once

#include <memory>

#include "device/ServiceFactory.h"

namespace device {

// Whether the network can be reached.
class NetworkInfo {
  public:
    virtual ~NetworkInfo() = default;
    virtual bool isSupported() const = 0;
    virtual bool reachable() const = 0;

    // Qt's network information (unsupported where no backend loads), unless
    // tests installed their own through Factory.
    using Factory = ServiceFactory<NetworkInfo>;
    static std::shared_ptr<NetworkInfo> create();
};

}  // namespace device
