#pragma once

#include <memory>
#include <string>

#include "device/MediaFile.h"
#include "device/MediaSource.h"
#include "device/ServiceFactory.h"

namespace device {

// The device's own camera screen. After launch() it sends exactly one of
// "complete" (data: the captured MediaFile), "cancel" (the user left the
// screen) or "error" (data: the cause as a text).
class CameraScreen : public MediaSource {
  public:
    static constexpr const char* COMPLETE = "complete";

    // Opens the screen for a still image ("image").
    virtual void launch(const std::string& mediaType) = 0;

    // The desktop backend, from the camera module (CameraModule), or the
    // replacement a test installed.
    static std::unique_ptr<CameraScreen> create();
    using Factory = ServiceFactory<CameraScreen>;

  protected:
    // Ends a launch that cannot open the screen: "error" with `cause`, on a
    // later turn, unless the screen is gone by then.
    void failLater(std::string cause);
};

}  // namespace device
