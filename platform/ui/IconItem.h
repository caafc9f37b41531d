#pragma once

#include "display/Texture.h"

namespace ui {

// A list entry drawn by IconItemRenderer: the picture of its icon.
struct IconItem {
    display::TexturePtr texture;
};

}  // namespace ui
