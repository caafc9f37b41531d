#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/Button.h"
#include "display/Image.h"
#include "display/Sprite.h"
#include "raster/Geometry.h"

// Base of every scene: a background over the whole logical stage, an
// optional back button at a given point or at one of nine anchors, and one
// way out: Back releases the scene's content, then sends the return event
// from the scene, bubbling, so the scene's own handlers hear it before the
// root object does.
class Scene : public display::Sprite {
  public:
    static inline const std::string CLOSING = "closing";
    static inline const std::string BACK = "back";
    static inline const std::string CLOSEWEBVIEW = "closewebview";
    static constexpr std::int32_t TOPLEFT = 0;
    static constexpr std::int32_t TOPCENTER = 1;
    static constexpr std::int32_t TOPRIGHT = 2;
    static constexpr std::int32_t MIDLEFT = 3;
    static constexpr std::int32_t MIDCENTER = 4;
    static constexpr std::int32_t MIDRIGHT = 5;
    static constexpr std::int32_t BOTLEFT = 6;
    static constexpr std::int32_t BOTCENTER = 7;
    static constexpr std::int32_t BOTRIGHT = 8;

    // The background of the scene built last.
    static inline std::shared_ptr<display::Image> bgDef;

    // Without a background, the texture "bgpreloader" is used. A given
    // btLoc places the back button exactly and overrides btPos and the pads.
    explicit Scene(std::shared_ptr<display::Image> background = nullptr, bool btPresent = false,
                   std::optional<raster::Point> btLoc = std::nullopt,
                   std::string defaultBack = CLOSING, std::int32_t btPos = TOPLEFT,
                   std::int32_t xpad = 0, std::int32_t ypad = 0);
    ~Scene() override;

    void disableBack();
    void enableBack();
    // Removes and releases every child, the back button included. Leaves the
    // scene attached and its own listeners in place; safe to repeat.
    void dispose() override;

    std::string ONRETURN = CLOSING;
    std::shared_ptr<display::Button> mBackButton;

  private:
    void onBackButtonTriggered();
};
