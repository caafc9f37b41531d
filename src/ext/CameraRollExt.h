#pragma once

#include <memory>
#include <string>

#include "device/CameraRollExtension.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "utils/CameraRollA.h"

// Lets the user pick one photo from the camera roll for the app's roll road:
// on iOS through the camera-roll extension, which delivers the picture as the
// albums hold it; elsewhere through CameraRollA, which turns it upright.
// Its events come without data, except "cameraroll:error", which carries the
// cause as a text.
class CameraRollExt : public runtime::EventDispatcher {
  public:
    static constexpr const char* IMAGE_LOADED = "cameraroll:imageloaded";
    static constexpr const char* ROLL_CANCELLED = "cameraroll:cancelled";
    // The pick ended with neither a photo nor a cancel: it could not start,
    // the chosen picture could not be read, the extension failed, or it
    // delivered no picture.
    static constexpr const char* ROLL_ERROR = "cameraroll:error";

    CameraRollExt() = default;
    ~CameraRollExt() override;

    // Starts the pick at once. Every outcome is reported on a later turn.
    void init();
    // Lets the roll off iOS decode a JPEG smaller when only its fit into
    // fitW by fitH is wanted; set before init(). The extension of iOS always
    // delivers the full picture.
    void setFitBox(int fitW, int fitH) {
        fitW_ = fitW;
        fitH_ = fitH;
    }
    // The photo after "cameraroll:imageloaded", handed over to the caller.
    raster::BitmapDataPtr getPhoto() const { return _loadedPhoto; }

  private:
    void initExtension();
    void initRollA();
    void failLater(const std::string& cause);
    void drop();

    std::unique_ptr<device::CameraRollExtension> _extension;
    std::unique_ptr<CameraRollA> _cameraRolla;
    raster::BitmapDataPtr _loadedPhoto;
    int fitW_ = 0, fitH_ = 0;
};
