/*
 * Creates the file-dialog camera roll unless Factory supplies another one.
 */
#include "device/CameraRoll.h"

#include "device/FileDialogCameraRoll.h"

namespace device {

std::unique_ptr<CameraRoll> CameraRoll::create() {
    return Factory::make([] { return std::make_unique<FileDialogCameraRoll>(); });
}

}  // namespace device
