#pragma once

#include <memory>

#include "device/ServiceFactory.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"

namespace device {

// Adding pictures to the device albums. Every addBitmap() is answered by one
// "complete" (data: where the picture went, as a text) once the picture is
// stored in full, or one "error" (data: the cause as a text).
class Albums : public runtime::EventDispatcher {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";

    virtual bool isSupported() const = 0;
    // The picture is taken as it is at the call; the caller may change or
    // free the bitmap afterwards.
    virtual void addBitmap(const raster::BitmapData& bitmap) = 0;

    static std::unique_ptr<Albums> create();
    // Clears away what saves cut short by a crash left in this platform's
    // albums; the app calls it once at launch.
    static void sweepLeftovers();
    using Factory = ServiceFactory<Albums>;
};

}  // namespace device
