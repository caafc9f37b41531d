#pragma once

#include "display/DisplayObjectContainer.h"

namespace display {

// The plain container the app builds its widgets and scenes on.
class Sprite : public DisplayObjectContainer {};

}  // namespace display
