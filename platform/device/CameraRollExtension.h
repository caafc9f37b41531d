#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/ServiceFactory.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"

namespace device {

// The camera-roll extension of iOS: browses the albums for pictures and,
// when asked to, hands over each chosen picture decoded, as the albums hold
// it (no turn by the EXIF orientation). After browse() it sends "cancel", or
// "select" followed by "loaded" (data: the list of Assets), or "error" (data:
// the cause as a text).
class CameraRollExtension : public runtime::EventDispatcher {
  public:
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* SELECT = "select";
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* ERROR = "error";

    struct BrowseOptions {
        int maxAssets = 1;
        std::string assetType = "image";
        bool autoLoadBitmap = true;
        std::string loadType = "full:resolution";
    };
    // One chosen picture; its bitmap is null when it was not loaded.
    struct Asset {
        std::string url;
        raster::BitmapDataPtr bitmap;
    };

    virtual bool isSupported() const = 0;
    virtual void browse(const BrowseOptions& options) = 0;

    // The desktop stand-in (the camera roll's file dialog, the picture decoded
    // unturned), unless tests installed their own through Factory.
    static std::unique_ptr<CameraRollExtension> create();
    using Factory = ServiceFactory<CameraRollExtension>;
};

}  // namespace device
