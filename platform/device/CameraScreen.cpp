#include "device/CameraScreen.h"

#include "device/QtCameraScreen.h"

namespace device {

std::unique_ptr<CameraScreen> CameraScreen::create() {
    return Factory::make([] { return std::make_unique<QtCameraScreen>(); });
}

}  // namespace device
