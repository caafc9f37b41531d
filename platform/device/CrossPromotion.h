#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"

#include "runtime/EventDispatcher.h"

namespace device {

// The advertising and cross-promotion service with content placements. It
// has no desktop backend: isSupported() is false there and the app skips it.
class CrossPromotion : public runtime::EventDispatcher {
  public:
    static constexpr const char* CONTENT_DISMISSED = "contentDismissed";
    static constexpr const char* CONTENT_DISPLAYED = "contentDisplayed";
    static constexpr const char* CONTENT_FAILED = "contentFailed";

    // The data of the content events: the placement and, on failure, why.
    struct Content {
        std::string placement;
        std::string error;
    };

    // Null where the service is unsupported, as on the desktop; tests
    // install their own through Factory.
    using Factory = ServiceFactory<CrossPromotion>;
    static std::unique_ptr<CrossPromotion> create() {
        return Factory::make([] { return std::unique_ptr<CrossPromotion>(); });
    }

    // Publisher tokens and secrets per platform and the push project number.
    virtual void configure(const std::string& iosToken, const std::string& iosSecret,
                           const std::string& pushProject, const std::string& androidToken,
                           const std::string& androidSecret) = 0;
    virtual void preload(const std::string&) {}
    virtual void show(const std::string&) {}
    virtual void registerForPush() {}
    virtual void reportAppOpen() {}
};

}  // namespace device
