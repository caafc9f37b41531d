#include "scenes/InfoScreen.h"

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
}
