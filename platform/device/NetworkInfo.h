#pragma once

#include <memory>

namespace device {

// Whether the network can be reached.
class NetworkInfo {
  public:
    virtual ~NetworkInfo() = default;
    virtual bool isSupported() const = 0;
    virtual bool reachable() const = 0;

    // Qt's network information; unsupported where no backend loads.
    static std::shared_ptr<NetworkInfo> createDesktop();
};

}  // namespace device
