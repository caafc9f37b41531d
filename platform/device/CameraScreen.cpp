/*
 * Gets the camera screen from the camera module and reports a failed launch on a later turn.
 */
#include "device/CameraScreen.h"

#include "device/CameraModule.h"
#include "runtime/Clock.h"

namespace device {

std::unique_ptr<CameraScreen> CameraScreen::create() {
    return Factory::make([] { return CameraModule::instance().make(); });
}

void CameraScreen::failLater(std::string cause) {
    // The token is checked before `this` is touched.
    runtime::callLater([this, alive = aliveToken(), cause = std::move(cause)] {
        if (*alive) dispatchEvent(ERROR, cause);
    });
}

}  // namespace device
