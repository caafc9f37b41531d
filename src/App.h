#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditRecord.h"
#include "display/AssetManager.h"
#include "display/Button.h"
#include "display/Image.h"
#include "display/Sprite.h"
#include "raster/BitmapData.h"
#include "runtime/LocalStore.h"

class FaceData;
class Scene;
class AnimTimer;
class ProgressBar;
namespace device {
class CrossPromotion;
class Dialogs;
class LocalNotifications;
class NetworkInfo;
class RatePrompt;
}  // namespace device
namespace tween {
class Timeline;
}

// The root display object: the loading screen, the main menu with its photo
// buttons and the information scene, the one current scene and the way back
// from it, the shared busy indicator and cover, the launch count in the main
// store, the rate prompt, the reminder notification and cross-promotion.
//
// What scenes and subsystems hand to each other lives in its statics: the
// asset manager, the working photo, the faces of the last search, the last
// edit record and the exported picture.
class App : public display::Sprite {
  public:
    static constexpr int maxW = 960;
    static constexpr int maxH = 960;
    static constexpr double fivedays = 432000000;
    static inline const std::string NOTIFICATION_CODE = "NOTIFICATION_CODE_001";
    static inline const std::string APP_TITLE = "Quorvel";

    // The asset manager (textures by name); set once by start, read by all.
    static const std::shared_ptr<display::AssetManager>& assets() { return assets_; }
    // The working photo: opaque, at most 960 by 960. Owned here.
    static inline raster::BitmapDataPtr _statImage;
    // The faces of the last successful search, in the search's order.
    static inline std::vector<std::shared_ptr<FaceData>> staticfaces;
    // The record of the last share, or none before the first.
    static inline std::shared_ptr<EditRecord> _editData;
    // The exported picture, from the export until the share scene frees it.
    static inline raster::BitmapDataPtr exportBD;

    // The texture of that name from assets; throws std::runtime_error naming
    // it when the manager or the texture is missing (assets not loaded).
    static display::TexturePtr texture(const std::string& name);

    // Start-up's one write of assets (and tests standing in for it).
    static void setAssets(std::shared_ptr<display::AssetManager> manager) {
        assets_ = std::move(manager);
    }

    // Counts this launch in the main store and configures the rate prompt.
    App();
    ~App() override;

    // The loading screen over `background` while the queued assets load;
    // the main menu 0.15 s after they are complete.
    void start(display::TexturePtr background, std::shared_ptr<display::AssetManager> assets);

    // Without a message the indicator says "Action!".
    void addLoading(std::optional<std::string> msg = std::nullopt, double secstep = 0.2);
    void removeLoading();
    void addBgShare();
    void removeBgShare();
    void enableMainButtons();
    void disableMainButtons();
    // Schedules the reminder for `thedate` (milliseconds since 1970).
    void setNotify(double thedate);

    void dispose() override;

    // What tests look at.
    int nLaunch() const { return nLaunch_; }
    const std::shared_ptr<Scene>& currentScene() const { return mCurrentScene; }
    const std::shared_ptr<display::Sprite>& mainMenu() const { return mMainMenu; }
    const std::shared_ptr<display::Button>& cameraButton() const { return btnCamera; }
    const std::shared_ptr<display::Button>& galleryButton() const { return btnGallery; }
    const std::shared_ptr<display::Button>& facebookButton() const { return btnGalleryFB; }
    const std::shared_ptr<display::Button>& infoButton() const { return btnInfo; }
    const std::shared_ptr<AnimTimer>& busyIndicator() const { return loading_; }
    const std::shared_ptr<display::Image>& cover() const { return bgShare; }
    device::LocalNotifications* notificationManager() const { return notificationManager_.get(); }
    device::RatePrompt* ratePrompt() const { return ratePrompt_.get(); }
    device::CrossPromotion* promotion() const { return promo_.get(); }

  private:
    void finishLoading();
    void loadMainMenu();
    void makeMenuButtons();
    void growButtons();
    void attachButtons(bool attach);
    void onInfoButton();
    void onPhotoButton();
    void onSceneClosing(runtime::Event& event);
    void onActivate();
    void onDeactivate();
    void onNotificationAction();
    static double now();

    static inline std::shared_ptr<display::AssetManager> assets_;

    std::shared_ptr<runtime::LocalStore> store_;
    int nLaunch_ = 0;
    bool notifySetup = false;

    std::shared_ptr<display::Image> bgLoading_;
    display::TexturePtr bgLoadingTexture_;
    std::shared_ptr<ProgressBar> progressBar_;

    std::shared_ptr<display::Image> bgFront;
    std::shared_ptr<display::Sprite> mMainMenu;
    std::shared_ptr<display::Button> btnCamera, btnGallery, btnGalleryFB, btnInfo;
    std::shared_ptr<tween::Timeline> grow_;
    std::shared_ptr<display::Image> bgShare;
    std::shared_ptr<Scene> mCurrentScene;
    std::shared_ptr<AnimTimer> loading_;

    std::shared_ptr<device::Dialogs> dialogs_;
    std::shared_ptr<device::NetworkInfo> network_;
    std::unique_ptr<device::RatePrompt> ratePrompt_;
    std::unique_ptr<device::CrossPromotion> promo_;
    std::unique_ptr<device::LocalNotifications> notificationManager_;
};
