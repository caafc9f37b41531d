#pragma once

#include <memory>

#include "display/Image.h"
#include "scenes/Scene.h"

// The information picture with a back button; Back returns to the menu.
class InfoScreen : public Scene {
  public:
    InfoScreen();

    std::shared_ptr<display::Image> _bg;
};
