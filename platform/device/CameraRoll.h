#pragma once

#include <memory>

#include "device/MediaFile.h"
#include "device/ServiceFactory.h"
#include "runtime/EventDispatcher.h"

namespace device {

// Browsing the device's photos for one picture. After browseForImage() it
// sends exactly one of "select" (data: the chosen MediaFile), "cancel" or
// "error" (data: the cause as a text).
class CameraRoll : public runtime::EventDispatcher {
  public:
    static constexpr const char* SELECT = "select";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* ERROR = "error";

    virtual bool isSupported() const = 0;
    virtual void browseForImage() = 0;

    static std::unique_ptr<CameraRoll> create();
    using Factory = ServiceFactory<CameraRoll>;
};

}  // namespace device
