/*
 * Builds the common frame of a scene and handles its one exit. The constructor lays the background
 * first and the back button above it, placed at a given point or by a grid of nine anchors. A
 * press empties the scene, then sends the event named in ONRETURN, which a derived scene sets
 * through the constructor.
 */
#include "scenes/Scene.h"

#include "AppStatics.h"
#include "Constants.h"
#include "display/DisplayEvents.h"

namespace {

// The anchor's corner in whole points, the fraction cut toward zero.
raster::Point anchorPosition(std::int32_t btPos, double w, double h, std::int32_t xpad,
                             std::int32_t ypad) {
    const double W = Constants::STAGE_WIDTH, H = Constants::STAGE_HEIGHT;
    double x = xpad, y = ypad;
    // Anchors count row by row: 5 gives column 2 and row 1, the middle right. Values outside 0 to
    // 8 fall back to the top left. Pads are added in every column, so a right-hand anchor needs a
    // negative xpad to move inward.
    const int column = (btPos >= 0 && btPos <= 8) ? btPos % 3 : 0;
    const int row = (btPos >= 0 && btPos <= 8) ? btPos / 3 : 0;
    if (column == 1) x = W / 2 - w / 2 + xpad;
    if (column == 2) x = W - w + xpad;
    if (row == 1) y = H / 2 - h / 2 + ypad;
    if (row == 2) y = H - h + ypad;
    return {double(static_cast<std::int32_t>(x)), double(static_cast<std::int32_t>(y))};
}

}  // namespace

Scene::Scene(std::shared_ptr<display::Image> background, bool btPresent,
             std::optional<raster::Point> btLoc, std::string defaultBack, std::int32_t btPos,
             std::int32_t xpad, std::int32_t ypad) {
    ONRETURN = std::move(defaultBack);

    // Static and shared, so the last background stays alive after its scene until another scene
    // replaces it.
    bgDef = background ? std::move(background)
                       : std::make_shared<display::Image>(AppStatics::texture("bgpreloader"));
    bgDef->setBlendMode(display::BlendMode::None);
    addChild(bgDef);
    bgDef->setWidth(Constants::STAGE_WIDTH);
    bgDef->setHeight(Constants::STAGE_HEIGHT);

    if (!btPresent) return;
    mBackButton = std::make_shared<display::Button>(AppStatics::texture("btnback"));
    mBackButton->addEventListener(display::events::TRIGGERED, this,
                                  [this](runtime::Event&) { onBackButtonTriggered(); });
    const raster::Point place = btLoc
                                    ? *btLoc
                                    : anchorPosition(btPos, mBackButton->upState()->width(),
                                                     mBackButton->upState()->height(), xpad, ypad);
    mBackButton->setPosition(place.x, place.y);
    addChild(mBackButton);
}

Scene::~Scene() {
    // The button may outlive the scene in someone else's hands.
    if (mBackButton) mBackButton->removeEventListener(display::events::TRIGGERED, this);
}

void Scene::disableBack() {
    if (mBackButton) mBackButton->setEnabled(false);
}

void Scene::enableBack() {
    if (mBackButton) mBackButton->setEnabled(true);
}

void Scene::dispose() {
    removeChildren(0, -1, true);
    if (mBackButton) mBackButton->removeFromParent(true);
}

void Scene::onBackButtonTriggered() {
    // Held: the release below drops the scene's own hold on the button whose
    // press is being handled.
    const auto button = mBackButton;
    dispose();
    if (button) button->removeEventListener(display::events::TRIGGERED, this);
    // Sent last, because a handler may release the scene.
    dispatchEvent(ONRETURN, {}, true);
}
