#pragma once

#include <string>

namespace device {

// A picture file handed over by the camera screen or the camera roll.
struct MediaFile {
    std::string path;
};

}  // namespace device
