#include "sharing/FacebookBackend.h"

#include "sharing/FacebookGraph.h"

namespace device {

// The Graph API over HTTPS; a build without an application id has none.
std::unique_ptr<FacebookBackend> FacebookBackend::create() {
    return Factory::make([]() -> std::unique_ptr<FacebookBackend> {
        FacebookSettings settings = FacebookSettings::fromBuild();
        if (settings.appId.empty()) return nullptr;
        return std::make_unique<FacebookGraph>(std::move(settings));
    });
}

}  // namespace device
