#pragma once

#include <memory>

#include "display/DisplayObject.h"
#include "display/DisplayObjectContainer.h"

namespace ui {

// Shows display objects above everything else on the stage.
//
// A pop-up goes on top of the pop-up root (the current display's stage
// unless another root is set), centred on the stage when asked, and stays
// centred when the stage is resized. A modal pop-up gets a transparent
// overlay the size of the stage just beneath it, which takes every touch
// that would reach what lies below. A pop-up taken off its parent by other
// means stops being a pop-up and its overlay goes with it.
class PopUpManager {
  public:
    PopUpManager() = delete;

    // Adding an object that is already a pop-up shows it anew on top.
    static void addPopUp(const std::shared_ptr<display::DisplayObject>& popUp, bool isModal = true,
                         bool isCentered = true);
    // Nothing happens for an object that is not shown as a pop-up.
    static void removePopUp(const display::DisplayObject* popUp, bool dispose = false);
    static bool isPopUp(const display::DisplayObject* popUp);
    static void centerPopUp(display::DisplayObject& popUp);

    // Where pop-ups go; null goes back to the current display's stage.
    static void setRoot(const std::shared_ptr<display::DisplayObjectContainer>& root);
    static std::shared_ptr<display::DisplayObjectContainer> root();
};

}  // namespace ui
