#pragma once

#include <memory>
#include <string>

#include "device/MediaFile.h"
#include "device/ServiceFactory.h"
#include "runtime/EventDispatcher.h"

namespace device {

// The device's own camera screen. After launch() it sends exactly one of
// "complete" (data: the captured MediaFile), "cancel" (the user left the
// screen) or "error" (data: the cause as a text).
class CameraScreen : public runtime::EventDispatcher {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* ERROR = "error";

    virtual bool isSupported() const = 0;
    // Opens the screen for a still image ("image").
    virtual void launch(const std::string& mediaType) = 0;

    // The desktop backend, or the replacement a test installed.
    static std::unique_ptr<CameraScreen> create();
    using Factory = ServiceFactory<CameraScreen>;
};

}  // namespace device
