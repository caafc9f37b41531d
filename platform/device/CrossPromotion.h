#pragma once

#include <string>

#include "runtime/EventDispatcher.h"

namespace device {

// The advertising and cross-promotion service with content placements. It
// has no desktop backend: isSupported() is false there and the app skips it.
class CrossPromotion : public runtime::EventDispatcher {
  public:
    static constexpr const char* CONTENT_DISMISSED = "contentDismissed";
    static constexpr const char* CONTENT_DISPLAYED = "contentDisplayed";
    static constexpr const char* CONTENT_FAILED = "contentFailed";

    static bool isSupported() { return false; }

    virtual void preload(const std::string&) {}
    virtual void show(const std::string&) {}
    virtual void registerForPush() {}
    virtual void reportAppOpen() {}
};

}  // namespace device
