#pragma once

namespace display {

// Names of the events the display framework sends.
namespace events {
inline constexpr const char* ADDED = "added";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
// Data: the seconds since the last frame, as a double.
inline constexpr const char* ENTER_FRAME = "enterFrame";
// Data: a TouchData; bubbles.
inline constexpr const char* TOUCH = "touch";
// Sent by a button when it is pressed and released over itself; bubbles.
inline constexpr const char* TRIGGERED = "triggered";
// Sent by the stage when its size changes; data: a raster::Point (width, height).
inline constexpr const char* RESIZE = "resize";
// Sent by the display when its first frame is about to be drawn.
inline constexpr const char* ROOT_CREATED = "rootCreated";
}  // namespace events

}  // namespace display
