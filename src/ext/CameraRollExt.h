#pragma once

#include <memory>

#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "utils/CameraRollA.h"

// Lets the user pick one photo from the camera roll for the app's roll road.
// Both events come without data.
class CameraRollExt : public runtime::EventDispatcher {
  public:
    static constexpr const char* IMAGE_LOADED = "cameraroll:imageloaded";
    static constexpr const char* ROLL_CANCELLED = "cameraroll:cancelled";

    CameraRollExt() = default;
    ~CameraRollExt() override;

    // Starts the pick at once.
    void init();
    // The photo after "cameraroll:imageloaded", handed over to the caller.
    raster::BitmapDataPtr getPhoto() const { return _loadedPhoto; }

  private:
    std::unique_ptr<CameraRollA> _cameraRolla;
    raster::BitmapDataPtr _loadedPhoto;
};
