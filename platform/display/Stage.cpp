/*
 * Resizes, ticks and hit-tests the root of the tree, passing size and time on to listeners as
 * events.
 */
#include "display/Stage.h"

#include "display/DisplayEvents.h"

namespace display {

Stage::Stage(int width, int height, std::uint32_t color)
    : width_(width), height_(height), color_(color & 0xFFFFFF) {}

void Stage::setSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // Both fields are already set here, so a "resize" listener that asks for stageWidth() gets the
    // new size.
    changed();
    dispatchEvent(events::RESIZE, raster::Point{double(width), double(height)});
}

void Stage::advanceTime(double seconds) {
    broadcastEvent(events::ENTER_FRAME, seconds);
}

DisplayObject* Stage::hitTest(raster::Point local) {
    if (!visible() || !touchable()) return nullptr;
    // Right and bottom edges are outside: at width 320, x = 319.5 hits and x = 320 misses, even
    // over a child.
    if (local.x < 0 || local.y < 0 || local.x >= width_ || local.y >= height_) return nullptr;
    DisplayObject* hit = DisplayObjectContainer::hitTest(local);
    return hit ? hit : this;
}

}  // namespace display
