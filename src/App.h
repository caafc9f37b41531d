#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppStatics.h"
#include "EditRecord.h"
#include "display/AssetManager.h"
#include "display/Button.h"
#include "display/Image.h"
#include "display/Sprite.h"
#include "raster/BitmapData.h"
#include "runtime/LocalStore.h"
#include "social/UserPhoto.h"

class FaceData;
class Scene;
class AnimTimer;
class ProgressBar;
class PhoneCamera;
class CameraRollExt;
class FacedetectorWeb;
class MsgPopup;
namespace runtime {
class PictureLoader;
}
namespace device {
class CrossPromotion;
class Dialogs;
class LocalNotifications;
class NetworkInfo;
class RatePrompt;
class SocialSharing;
}  // namespace device
namespace tween {
class Timeline;
}

// The root display object: the loading screen, the main menu with its photo
// buttons and the information scene, the one current scene and the way back
// from it, the shared busy indicator and cover, the launch count in the main
// store, the rate prompt, the reminder notification and cross-promotion.
//
// It also carries each photo along its road: from the camera, the camera roll
// or the user's Facebook photos, fitted into 960 by 960, through the face
// search (a second, advanced attempt when the first finds nothing, then the
// face-not-found picture), into the editor, and around the export and the
// save-and-share scene back into a rebuilt editor. Every road ends with the
// menu usable again.
//
// What scenes and subsystems hand to each other lives in its statics
// (AppStatics): the asset manager, the working photo, the faces of the last
// search, the last edit record and the exported picture.
class App : public display::Sprite, public AppStatics {
  public:
    static constexpr int maxW = 960;
    static constexpr int maxH = 960;
    static constexpr double fivedays = 432000000;
    static inline const std::string NOTIFICATION_CODE = "NOTIFICATION_CODE_001";
    static inline const std::string APP_TITLE = "Quorvel";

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

    // The three photo roads of the menu's source buttons.
    void onPhoneCamTriggered();
    void onRollBtnTriggered();
    void onFBUButtonTriggered();
    // Asks Facebook for the user's photos, with a progress dialog.
    void FetchUserPhotos();
    // One face search of the working photo under the cover and busy text;
    // "webcam" is the advanced search, which the second attempt always uses.
    void RunDetection(std::string src = "photo");

    // How long the face-not-found picture stays, and the waits around the
    // export and the return from the save-and-share scene.
    static constexpr double FACE_NOT_FOUND_MS = 3000;
    static constexpr double EXPORT_WAIT_MS = 1000;
    static constexpr double RETURN_WAIT_MS = 600;
    static constexpr double NO_NETWORK_MS = 3000;
    static inline const std::string TEXT_DETECTING = "Detecting face(s) \nPlease wait...";
    static inline const std::string TEXT_ADVANCED =
        "Running advanced search pattern\n\nPlease wait...";
    static inline const std::string TEXT_EXPORTING = "Exporting high resolution image";
    static inline const std::string TEXT_NO_NETWORK = "Please, enable\ninternet connection";
    static inline const std::string ALERT_CAMERA = "Couldn't read the photo.\nTry again.";
    static inline const std::string ALERT_NO_CAMERA =
        "No camera was found.\nConnect a camera and try again.";
    static inline const std::string ALERT_ROLL = "Couldn't open the photo.\nTry another one.";
    static inline const std::string ALERT_NO_FACEBOOK = "Facebook isn't available on this device.";
    static inline const std::string ALERT_LOGIN = "Couldn't login to Facebook.\nTry again later.";
    static inline const std::string ALERT_CONNECT =
        "Couldn't connect to Facebook.\nTry again later.";
    static inline const std::string ALERT_EXPORT =
        "Couldn't make the picture.\nYour caricature is kept: try sharing again.";

    void dispose() override;

    // What tests look at.
    int nLaunch() const { return nLaunch_; }
    const std::shared_ptr<Scene>& currentScene() const { return mCurrentScene; }
    const std::shared_ptr<display::Sprite>& mainMenu() const { return mMainMenu; }
    const std::shared_ptr<display::Image>& menuTitle() const { return menuTitle_; }
    // The scale the three photo buttons grow to.
    double photoButtonScale() const { return photoButtonScale_; }
    const std::shared_ptr<display::Button>& cameraButton() const { return btnCamera; }
    const std::shared_ptr<display::Button>& galleryButton() const { return btnGallery; }
    const std::shared_ptr<display::Button>& facebookButton() const { return btnGalleryFB; }
    const std::shared_ptr<display::Button>& infoButton() const { return btnInfo; }
    const std::shared_ptr<AnimTimer>& busyIndicator() const { return loading_; }
    const std::shared_ptr<display::Image>& cover() const { return bgShare; }
    device::LocalNotifications* notificationManager() const { return notificationManager_.get(); }
    device::RatePrompt* ratePrompt() const { return ratePrompt_.get(); }
    device::CrossPromotion* promotion() const { return promo_.get(); }
    int attempt() const { return attemptN; }
    device::Dialogs* dialogs() const { return dialogs_.get(); }
    FacedetectorWeb* detector() const { return _fD.get(); }
    const std::shared_ptr<display::Image>& faceNotFound() const { return faceNotFound_; }
    const std::shared_ptr<MsgPopup>& noNetworkPopup() const { return p; }
    const std::vector<UserPhoto>& userPhotos() const { return _userPhotos; }
    bool downloading() const { return loader != nullptr; }

  private:
    void finishLoading();
    void loadMainMenu();
    void makeMenuTitle();
    void makeMenuButtons();
    void growButtons();
    void attachButtons(bool attach);
    void onInfoButton();
    void onSceneClosing(runtime::Event& event);
    void onActivate();
    void onDeactivate();
    void onNotificationAction();
    static double now();

    // Photo roads.
    void dropCamera();
    void dropRoll();
    // The fitted copy of `photo` becomes the working photo; the one it
    // replaces is released, as nothing reads it once a new road has started.
    void setWorkingPhoto(const raster::BitmapData& photo);
    void AllFacesDetected();
    void NoFacesDetected();
    void dropDetector();
    void endFaceNotFound();
    // The editor on the current scene: after a search, or rebuilt from the
    // last edit record.
    void openEditor(bool backFromShare);
    // Takes the current scene off the display and releases it.
    void closeCurrentScene();
    void onTryharder();
    void onScreenshot();
    void exportAndShare();
    void onSaveShareComplete();
    void rebuildEditor();
    void listenForFacebook();
    void removeFBEventListeners();
    void onFacebookEvent(runtime::Event& e);
    // The end of the app's own Facebook operation: the progress dialog goes,
    // the listeners go and the menu comes back.
    void endFacebook();
    void onPhotoList(const runtime::Event& e);
    // The picker over the photos of the list.
    void userPhotosLoaded();
    // Closes the picker and downloads the chosen photo in full.
    void onPhotoSelected(int currentItem);
    void dropDownload();
    void endNoNetwork();
    // Takes away the face-not-found picture and the no-network bubble.
    void removePopUps();
    // A native alert with only a title, where dialogs are supported: the
    // title is the alert's text.
    void alert(const std::string& title);
    // A one-shot wait of the roads; only one runs at a time.
    void wait(double ms, void (App::*then)());
    void cancelWait();

    std::shared_ptr<runtime::LocalStore> store_;
    int nLaunch_ = 0;
    bool notifySetup = false;

    std::shared_ptr<display::Image> bgLoading_;
    display::TexturePtr bgLoadingTexture_;
    std::shared_ptr<ProgressBar> progressBar_;

    std::shared_ptr<display::Image> bgFront;
    std::shared_ptr<display::Image> menuTitle_;
    std::shared_ptr<display::Sprite> mMainMenu;
    std::shared_ptr<display::Button> btnCamera, btnGallery, btnGalleryFB, btnInfo;
    double photoButtonScale_ = 1;
    std::shared_ptr<tween::Timeline> grow_;
    std::shared_ptr<display::Image> bgShare;
    std::shared_ptr<Scene> mCurrentScene;
    std::shared_ptr<AnimTimer> loading_;

    std::shared_ptr<device::Dialogs> dialogs_;
    std::shared_ptr<device::NetworkInfo> network_;
    std::unique_ptr<device::RatePrompt> ratePrompt_;
    std::unique_ptr<device::CrossPromotion> promo_;
    std::unique_ptr<device::LocalNotifications> notificationManager_;

    int attemptN = 1;
    std::string picSource = "photo";
    std::unique_ptr<PhoneCamera> _camera;
    std::unique_ptr<CameraRollExt> _roll;
    std::unique_ptr<FacedetectorWeb> _fD;
    std::shared_ptr<display::Image> faceNotFound_;
    std::shared_ptr<MsgPopup> p;
    std::shared_ptr<device::SocialSharing> social_;
    std::vector<UserPhoto> _userPhotos;
    std::unique_ptr<runtime::PictureLoader> loader;
    std::uint64_t wait_ = 0;
};
