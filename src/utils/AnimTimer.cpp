/*
 * Shows a text above a row of pictures and swaps them one at a time on the frame event. The
 * constructor makes both picture sets once, and start() puts the first set into a new row each
 * round, so stop() and start() can alternate until dispose().
 */
#include "utils/AnimTimer.h"

#include <cmath>

#include "AppStatics.h"
#include "Constants.h"
#include "display/DisplayEvents.h"

AnimTimer::AnimTimer(const std::string& txt, const std::string& fontName, int duration,
                     int fontSize, bool txtBold)
    : dur(duration) {
    t = std::make_shared<display::TextField>(static_cast<int>(0.8 * Constants::STAGE_WIDTH), 120,
                                             txt, fontName, fontSize * Constants::INTERFACE_SCALE,
                                             0xF5A503, txtBold);
    t->setHAlign(display::TextField::HAlign::Center);
    t->setVAlign(display::TextField::VAlign::Center);
    const auto start = AppStatics::texture("loadstart");
    const auto end = AppStatics::texture("loadend");
    for (int i = 0; i < dur; ++i) vecloadstart.push_back(std::make_shared<display::Image>(start));
    for (int i = 0; i < dur; ++i) vecloadend.push_back(std::make_shared<display::Image>(end));
}

// A text box 250 wide with 4 pictures gives floor(62.5 + 0.5) = 63, and pictures sit half a step
// apart, at 0, 31.5, 63 and 94.5.
double AnimTimer::step() const {
    // Rounded to the nearest whole point, halves up.
    return dur > 0 ? std::floor(t->width() / dur + 0.5) : 0;
}

void AnimTimer::start() {
    currentTime = 0;
    currentI = 0;
    c = std::make_shared<display::Sprite>();
    const double s = step();
    for (int i = 0; i < dur; ++i) {
        const auto& image = vecloadstart[i];
        image->setPosition(i * s / 2, 0);
        c->addChild(image);
    }
    addChild(t);
    t->setPosition(-t->width() / 2, -t->height());
    addChild(c);
    // The row must already hold its pictures here, because its width sets the offset.
    c->setPosition(-t->width() / 2 + 0.53 * c->width(), 0);
    // Keyed by this object: a second start does not add a second handler.
    addEventListener(display::events::ENTER_FRAME, this,
                     [this](runtime::Event& event) { onEnterFrame(event.dataAs<double>(0)); });
}

void AnimTimer::onEnterFrame(double seconds) {
    currentTime += seconds;
    // The frame after the last swap begins a new round.
    if (currentI >= dur) {
        removeChildren();
        start();
    }
    // Without a step time the indicator shows its row but never steps.
    if (!_secStep || !(currentTime > *_secStep) || currentI >= dur) return;
    const auto& from = vecloadstart[currentI];
    const auto& to = vecloadend[currentI];
    c->removeChild(from.get());
    // Centres the new picture on the old: 40 wide over 30 gives a pivot of 5.
    to->setPivotX((to->width() - from->width()) / 2);
    to->setPivotY((to->height() - from->height()) / 2);
    to->setPosition(currentI * step() / 2, 0);
    c->addChild(to);
    // The excess is dropped: with a step of 0.5 and frames of 0.2, each swap comes at 0.6.
    currentTime = 0;
    currentI += 1;
}

void AnimTimer::stop() {
    removeChildren();
    if (c) c->removeChildren();
    c.reset();
    removeEventListener(display::events::ENTER_FRAME, this);
}

void AnimTimer::dispose() {
    stop();
    for (auto& image : vecloadstart) image->dispose();
    for (auto& image : vecloadend) image->dispose();
    t->dispose();
    Sprite::dispose();
}
