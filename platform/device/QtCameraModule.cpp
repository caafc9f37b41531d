// The entry of the camera module: the desktop camera screen, made for the
// device layer that opened the module.

#include <type_traits>

#include "device/CameraModule.h"
#include "device/QtCameraScreen.h"

extern "C" void quorvel_make_camera_screen(std::unique_ptr<device::CameraScreen>& made) {
    made = std::make_unique<device::QtCameraScreen>();
}

static_assert(std::is_same_v<decltype(quorvel_make_camera_screen), device::CameraModule::Maker>);
