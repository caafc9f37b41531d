/*
 * Holds the screen size and native pictures; removing a bitmap drops every picture that shows it,
 * if any.
 */
#include "display/NativeStage.h"

#include <algorithm>

namespace display {

NativeStage::NativeStage(int fullScreenWidth, int fullScreenHeight)
    : width_(fullScreenWidth), height_(fullScreenHeight) {}

void NativeStage::removeChild(const raster::BitmapDataPtr& bitmap) {
    std::erase_if(pictures_, [&](const Picture& p) { return p.bitmap == bitmap; });
}

}  // namespace display
