#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Image.h"
#include "display/Sprite.h"
#include "display/TextField.h"

// The busy indicator: a line of text with a row of "loadstart" pictures under
// it that turn into "loadend" pictures one by one, `secStep` seconds apart,
// and start over once all have turned. It steps on the frame clock while on
// the stage. Its origin is the bottom centre of the text box.
class AnimTimer : public display::Sprite {
  public:
    static inline const std::string defaultTxt = "Action!";

    explicit AnimTimer(const std::string& txt = defaultTxt,
                       const std::string& fontName = "Helvetica", int duration = 4,
                       int fontSize = 22, bool txtBold = false);

    void setSecStep(double seconds) { _secStep = seconds; }
    // Replaces the message at once, also while running.
    void setText(const std::string& value) { t->setText(value); }

    void start();
    void stop();
    // Stops and frees the text and the pictures.
    void dispose() override;

    std::shared_ptr<display::TextField> t;
    std::shared_ptr<display::Sprite> c;
    int dur;
    std::optional<double> _secStep;
    double currentTime = 0;
    int currentI = 0;
    std::vector<std::shared_ptr<display::Image>> vecloadstart;
    std::vector<std::shared_ptr<display::Image>> vecloadend;

  private:
    void onEnterFrame(double seconds);
    double step() const;
};
