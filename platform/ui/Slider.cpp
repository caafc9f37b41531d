/*
 * Turns touches into a value and the value back into a thumb position. onTouch gets the followed
 * touch from the tracker, valueAt and normalise make a value of its x, and setValue stores it and
 * reports the change. While live dragging is off, the dragged value waits in pending_ and only the
 * thumb shows it.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "display/DisplayEvents.h"
#include "display/Touch.h"

namespace ui {

Slider::Slider(display::TexturePtr trackUp, display::TexturePtr trackDown,
               display::TexturePtr thumbUp, display::TexturePtr thumbDown)
    : track_(std::make_shared<display::Button>(std::move(trackUp), std::move(trackDown))),
      thumb_(std::make_shared<display::Button>(std::move(thumbUp), std::move(thumbDown))) {
    addChild(track_);
    addChild(thumb_);
    addEventListener(display::events::TOUCH, this, [this](runtime::Event& e) { onTouch(e); });
    // The end of a touch may not arrive once the slider is off the stage, and a touch still held
    // would block the next one.
    addEventListener(display::events::REMOVED_FROM_STAGE, this,
                     [this](runtime::Event&) { touch_.reset(); });
    placeThumb(value_);
}

void Slider::setMinimum(double value) {
    minimum_ = value;
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
    // setValue returns early when the value stays the same, yet the thumb's place depends on the
    // range too.
    placeThumb(value_);
}

void Slider::setMaximum(double value) {
    maximum_ = value;
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
    placeThumb(value_);
}

void Slider::setStep(double value) {
    // Written as a negation so that not a number is refused as well.
    if (!(value >= 0)) throw std::invalid_argument("ui::Slider::setStep: negative step");
    step_ = value;
    setValue(value_);
}

double Slider::normalise(double value) const {
    // Clamping comes after rounding: from 0 to 11 in steps of 3, 11 rounds to 12 and is brought
    // back to 11.
    if (step_ > 0) value = minimum_ + std::round((value - minimum_) / step_) * step_;
    return std::clamp(value, minimum_, maximum_);
}

void Slider::setValue(double value) {
    if (std::isnan(value)) return;
    const double v = normalise(value);
    if (v == value_) return;
    value_ = v;
    placeThumb(value_);
    dispatchEvent(CHANGE);
}

void Slider::setDirection(const std::string& value) {
    if (value != DIRECTION_HORIZONTAL) {
        throw std::invalid_argument("ui::Slider::setDirection: unsupported direction \"" + value +
                                    "\"");
    }
    direction_ = value;
}

void Slider::setTrackSize(double width, double height) {
    track_->setWidth(width);
    track_->setHeight(height);
    placeThumb(value_);
}

// The inverse of placeThumb: a 200-wide track and a 20-wide thumb leave 180 of travel, so x 90 in
// a range of 0 to 10 gives 5.
double Slider::valueAt(double thumbX) const {
    const double travel = trackWidth() - thumb_->width();
    if (travel <= 0 || maximum_ == minimum_) return minimum_;
    return minimum_ + std::clamp(thumbX / travel, 0.0, 1.0) * (maximum_ - minimum_);
}

void Slider::placeThumb(double value) {
    const double travel = std::max(0.0, trackWidth() - thumb_->width());
    const double ratio = maximum_ > minimum_ ? (value - minimum_) / (maximum_ - minimum_) : 0;
    thumb_->setPosition(ratio * travel, (trackHeight() - thumb_->height()) / 2);
}

void Slider::onTouch(runtime::Event& event) {
    const display::Touch* touch = touch_.follow(event, *this);
    if (!touch) return;
    const double x = touch->location(*this).x;
    if (touch->phase == display::TouchPhase::Began) {
        const auto* data = std::any_cast<display::TouchData>(&event.data);
        // Grabbing the thumb off its left edge keeps that distance, so the value does not jump
        // before the finger moves.
        if (data->getTouch(*thumb_)) {
            grabOffset_ = x - thumb_->x();
            pending_ = value_;
            return;
        }
        // On the track: the thumb jumps under the finger, then drags.
        grabOffset_ = thumb_->width() / 2;
    }
    pending_ = normalise(valueAt(x - grabOffset_));
    if (liveDragging_ || touch->phase == display::TouchPhase::Ended) {
        setValue(pending_);
    }
    // At the end the thumb takes value_, which a "change" listener may have set anew.
    placeThumb(touch->phase == display::TouchPhase::Ended ? value_ : pending_);
}

}  // namespace ui
