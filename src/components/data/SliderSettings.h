#pragma once

#include <string>

// The options of a slider, as the editor sets its strength slider up: it
// copies the direction and live dragging into the slider.
struct SliderSettings {
    std::string direction = "horizontal";
    double step = 1;
    double page = 10;
    bool liveDragging = true;
};
