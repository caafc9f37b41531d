#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"

namespace device {

// The system share composer on one platform. It sends the share events of
// SocialSharing (SHARE_MESSAGE_SHARED, SHARE_CANCELLED, SHARE_FINISHED) from
// itself, always on a later turn than the call; the service passes them on.
class ShareComposerBackend : public runtime::EventDispatcher {
  public:
    // For SocialSharing::SERVICE_TWITTER or SERVICE_FACEBOOK.
    virtual bool isAvailable(const std::string& service) const = 0;
    virtual void show(const std::string& service, const std::string& text,
                      const raster::BitmapData& picture) = 0;

    // This platform's composer, or null where there is none; tests and other
    // backends install their own through Factory.
    using Factory = ServiceFactory<ShareComposerBackend>;
    static std::unique_ptr<ShareComposerBackend> create();
};

}  // namespace device
