#pragma once

#include "display/DisplayObject.h"
#include "raster/BitmapData.h"

// The full-resolution export and captures of display objects through the GPU.
class ExportImage {
  public:
    ExportImage() = delete;

    // What `sprite` shows, through the display's GPU context, as a new
    // 32-bit bitmap of its width by height (one pixel a point): its own
    // scale and rotation and its parent's placement kept, its position taken
    // out; black where it shows nothing. Null for a null object, for one
    // less than a pixel wide or high, and when no display draws.
    static raster::BitmapDataPtr copyAsBitmapData(display::DisplayObject* sprite);
};
