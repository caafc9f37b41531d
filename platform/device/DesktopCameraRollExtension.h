#pragma once

#include <memory>

#include "device/CameraRoll.h"
#include "device/CameraRollExtension.h"
#include "runtime/PictureLoader.h"

namespace device {

// Stands in for the iOS camera-roll extension on the desktop: the picture is
// chosen in the camera roll's own dialog and decoded as the file holds it,
// so a profile of an iOS device takes the road its platform has.
class DesktopCameraRollExtension : public CameraRollExtension {
  public:
    DesktopCameraRollExtension() = default;
    ~DesktopCameraRollExtension() override;

    bool isSupported() const override;
    // Only one picture is ever offered, whatever maxAssets says; a browse
    // under way is not started twice.
    void browse(const BrowseOptions& options) override;

  private:
    void onSelect(const MediaFile& file, bool load);
    void dropRoll();
    void dropLoader();

    std::unique_ptr<CameraRoll> roll_;
    std::unique_ptr<runtime::PictureLoader> loader_;
};

}  // namespace device
