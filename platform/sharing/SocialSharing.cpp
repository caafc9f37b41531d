#include "sharing/SocialSharing.h"

#include "sharing/DesktopSocialSharing.h"

namespace device {

std::shared_ptr<SocialSharing> SocialSharing::getInstance() {
    // Held only by its users: the service goes when the last one lets go, and
    // the next request makes a fresh one from the factory in use then.
    static std::weak_ptr<SocialSharing> live;
    if (auto service = live.lock()) return service;
    std::shared_ptr<SocialSharing> service =
        Factory::make([] { return std::make_unique<DesktopSocialSharing>(); });
    live = service;
    return service;
}

}  // namespace device
