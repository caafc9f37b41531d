#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "sharing/SocialSharing.h"

namespace device {

// The Facebook part of the social-sharing service on one platform. It sends
// the nine Facebook events of SocialSharing (same names, same data) from
// itself, always on a later turn than the call; the service passes them on.
class FacebookBackend : public runtime::EventDispatcher {
  public:
    // False when this build cannot reach Facebook (no application id).
    virtual bool isSupported() const = 0;
    virtual void init(const std::string& appId, const std::string& suffix) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void login(const std::string& readPermissions) = 0;
    virtual void graphRequest(const std::string& path, const std::string& method,
                              const SocialSharing::GraphParams& params) = 0;
    virtual void postPhoto(const std::string& message, const raster::BitmapData& picture) = 0;

    // This platform's backend, or null where there is none; tests and other
    // backends install their own through Factory.
    using Factory = ServiceFactory<FacebookBackend>;
    static std::unique_ptr<FacebookBackend> create();
};

}  // namespace device
