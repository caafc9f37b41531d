/*
 * Turns touches on the button into a pressed look and a bubbling "triggered" event. The
 * constructor adds one picture child and listens for the button's own touch events; onTouch()
 * reads the phase and drives setPressed(), which sets the child's texture, scale and position
 * together. The press state lives in pressed_, so a release triggers only while the press still
 * holds.
 */
#include "display/Button.h"

#include <stdexcept>

#include "display/DisplayEvents.h"
#include "display/Touch.h"

namespace display {

namespace {
// How far outside its bounds a pressed touch may stray and still count.
constexpr double MAX_DRAG_DISTANCE = 50;
}  // namespace

Button::Button(TexturePtr upState, TexturePtr downState)
    : upState_(std::move(upState)), downState_(std::move(downState)) {
    // Tests the member because the parameter has been moved from. A null down state is fine:
    // setPressed() then shrinks the up texture.
    if (!upState_) throw std::invalid_argument("display::Button::Button: null up state");
    skin_ = std::make_shared<Image>(upState_);
    addChild(skin_);
    addEventListener(events::TOUCH, this, [this](runtime::Event& e) { onTouch(e); });
}

Button::~Button() = default;

void Button::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    changed();
    // A press cut short here sends nothing: onTouch() ignores the release.
    if (!enabled_) setPressed(false);
}

void Button::setPressed(bool value) {
    pressed_ = value;
    if (pressed_ && downState_) {
        skin_->setTexture(downState_);
        skin_->setScale(1);
        skin_->setPosition(0, 0);
    } else if (pressed_) {
        skin_->setTexture(upState_);
        skin_->setScale(SCALE_WHEN_DOWN);
        // Half of the lost size on each side: a width of 200 gives an offset of 10, so the picture
        // spans 10 to 190.
        skin_->setPosition(upState_->width() * (1 - SCALE_WHEN_DOWN) / 2,
                           upState_->height() * (1 - SCALE_WHEN_DOWN) / 2);
    } else {
        skin_->setTexture(upState_);
        skin_->setScale(1);
        skin_->setPosition(0, 0);
    }
}

void Button::onTouch(runtime::Event& event) {
    if (!enabled_) return;
    const auto* data = std::any_cast<TouchData>(&event.data);
    if (!data) return;
    const Touch* touch = data->getTouch(*this);
    if (!touch) return;
    if (touch->phase == TouchPhase::Began) {
        setPressed(true);
        return;
    }
    // Whether the touch is still over the button: its area in its own space,
    // widened by the drag allowance.
    const raster::Point p = touch->location(*this);
    // An up texture of 100 by 40 gives x from -50 to 150 and y from -50 to 90. The shrunken
    // pressed look does not change this area.
    const raster::Rect area{-MAX_DRAG_DISTANCE, -MAX_DRAG_DISTANCE,
                            upState_->width() + 2 * MAX_DRAG_DISTANCE,
                            upState_->height() + 2 * MAX_DRAG_DISTANCE};
    const bool over = area.contains(p.x, p.y);
    if (touch->phase == TouchPhase::Moved) {
        setPressed(over);
    } else if (touch->phase == TouchPhase::Ended && pressed_) {
        // Reset before the event goes out, so a listener finds the button at rest.
        setPressed(false);
        if (over) dispatchEvent(events::TRIGGERED, {}, true);
    }
}

void Button::render(Painter& painter, double parentAlpha) {
    DisplayObjectContainer::render(painter,
                                   enabled_ ? parentAlpha : parentAlpha * ALPHA_WHEN_DISABLED);
}

}  // namespace display
