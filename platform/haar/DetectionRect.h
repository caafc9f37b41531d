#pragma once

namespace haar {

// A rectangle in whole pixels of the detection map.
struct DetectionRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const DetectionRect&) const = default;
};

}  // namespace haar
