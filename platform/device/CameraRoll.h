#pragma once

#include <memory>

#include "device/MediaFile.h"
#include "device/MediaSource.h"
#include "device/ServiceFactory.h"

namespace device {

// Browsing the device's photos for one picture. After browseForImage() it
// sends exactly one of "select" (data: the chosen MediaFile), "cancel" or
// "error" (data: the cause as a text).
class CameraRoll : public MediaSource {
  public:
    static constexpr const char* SELECT = "select";

    virtual void browseForImage() = 0;

    static std::unique_ptr<CameraRoll> create();
    using Factory = ServiceFactory<CameraRoll>;
};

}  // namespace device
