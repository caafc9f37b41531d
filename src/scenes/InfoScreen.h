#pragma once

#include <memory>

#include "display/Image.h"
#include "scenes/Scene.h"

// The information picture with a back button; Back returns to the menu.
//
// The picture is a background stretched over the stage and, laid over it at
// its own proportions, the card with the text, so that the lettering keeps
// its shape on screens of every proportion.
class InfoScreen : public Scene {
  public:
    InfoScreen();

    std::shared_ptr<display::Image> _bg;
    std::shared_ptr<display::Image> _card;
};
