#pragma once

#include <memory>

#include "device/CameraScreen.h"

namespace device {

// The desktop camera screen: a window with the live picture of the system's
// default camera, a button that takes the photo and one that leaves. The
// photo is delivered as a JPEG file in the temporary folder. Unsupported
// where the system has no camera or the program no windows.
//
// Built into the camera module, the only code that links Qt Multimedia; the
// device layer reaches it through CameraModule.
class QtCameraScreen : public CameraScreen {
  public:
    QtCameraScreen();
    ~QtCameraScreen() override;

    bool isSupported() const override;
    void launch(const std::string& mediaType) override;

  private:
    struct Window;
    void finish(const char* type, std::any data = {});

    std::unique_ptr<Window> window_;
};

}  // namespace device
