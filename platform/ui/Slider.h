#pragma once

#include <memory>
#include <string>

#include "display/Button.h"
#include "display/Sprite.h"
#include "display/Texture.h"
#include "ui/TouchTracker.h"

namespace ui {

// A horizontal slider: one track and a thumb, both buttons with an up and a
// pressed skin. Dragging the thumb, or touching the track (which first puts
// the thumb under the finger), moves the value between minimum and maximum
// in whole steps from the minimum.
//
// "change" is sent whenever the value changes: while the thumb moves when
// live dragging is on, else once when the finger lifts.
class Slider : public display::Sprite {
  public:
    static inline const std::string CHANGE = "change";
    static inline const std::string DIRECTION_HORIZONTAL = "horizontal";

    Slider(display::TexturePtr trackUp, display::TexturePtr trackDown, display::TexturePtr thumbUp,
           display::TexturePtr thumbDown);

    double minimum() const { return minimum_; }
    void setMinimum(double value);
    double maximum() const { return maximum_; }
    void setMaximum(double value);
    // 0 lets the value take any place between the ends.
    double step() const { return step_; }
    void setStep(double value);
    double value() const { return value_; }
    // Snapped to the steps and kept between minimum and maximum; not a
    // number changes nothing.
    void setValue(double value);

    const std::string& direction() const { return direction_; }
    // Only "horizontal" is drawn; anything else throws std::invalid_argument.
    void setDirection(const std::string& value);
    bool liveDragging() const { return liveDragging_; }
    void setLiveDragging(bool value) { liveDragging_ = value; }

    // The track is stretched to this size (its skin's own size until set).
    void setTrackSize(double width, double height);
    double trackWidth() const { return track_->width(); }
    double trackHeight() const { return track_->height(); }

    const std::shared_ptr<display::Button>& track() const { return track_; }
    const std::shared_ptr<display::Button>& thumb() const { return thumb_; }
    bool isDragging() const { return touch_.active(); }

  private:
    double normalise(double value) const;
    double valueAt(double thumbX) const;
    void placeThumb(double value);
    void onTouch(runtime::Event& event);

    std::shared_ptr<display::Button> track_;
    std::shared_ptr<display::Button> thumb_;
    double minimum_ = 0;
    double maximum_ = 10;
    double step_ = 0;
    double value_ = 0;
    std::string direction_ = DIRECTION_HORIZONTAL;
    bool liveDragging_ = true;

    TouchTracker touch_;
    double grabOffset_ = 0;  // touch x minus thumb x while dragging
    double pending_ = 0;     // the dragged value not yet reported
};

}  // namespace ui
