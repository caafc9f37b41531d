#pragma once

#include "raster/Geometry.h"

namespace display {

// The placement of a display object in its parent: position, pivot, scale
// and rotation (degrees, clockwise on screen). The matrix takes a point of
// the object's own space into its parent's: first the pivot is moved to the
// origin, then the object is scaled, rotated, and moved to (x, y).
struct Transform {
    double x = 0;
    double y = 0;
    double pivotX = 0;
    double pivotY = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;

    raster::Matrix matrix() const;
};

}  // namespace display
