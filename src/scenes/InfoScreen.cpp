#include "scenes/InfoScreen.h"

#include <algorithm>

#include "AppStatics.h"
#include "Constants.h"

namespace {
std::shared_ptr<display::Image> infoPicture() {
    auto image = std::make_shared<display::Image>(AppStatics::texture("quorvel_info"));
    image->setBlendMode(display::BlendMode::None);
    return image;
}
}  // namespace

InfoScreen::InfoScreen()
    : Scene(infoPicture(), true,
            raster::Point{Constants::CenterX - 30.0,
                          Constants::STAGE_HEIGHT - 40 * Constants::INTERFACE_SCALE}) {
    _bg = bgDef;
    // The card, centred across the stage and in the room above Back; scaled
    // down, never up or out of proportion, where the room is smaller.
    _card = std::make_shared<display::Image>(AppStatics::texture("quorvel_info_card"));
    const double above = Constants::STAGE_HEIGHT - 40 * Constants::INTERFACE_SCALE;
    const double scale =
        std::min({1.0, Constants::STAGE_WIDTH / _card->width(), above / _card->height()});
    _card->setScale(scale);
    _card->setX((Constants::STAGE_WIDTH - _card->width()) / 2);
    _card->setY(std::max(0.0, (above - _card->height()) / 2));
    addChildAt(_card, 1);
}
