#pragma once

#include "runtime/EventDispatcher.h"

namespace device {

// A device service that hands over one picture file (the camera screen, the
// camera roll). Besides its own event for the file it ends with "cancel"
// when the user leaves it or "error" (data: the cause as a text).
class MediaSource : public runtime::EventDispatcher {
  public:
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* ERROR = "error";

    virtual bool isSupported() const = 0;
};

}  // namespace device
