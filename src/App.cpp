#include "App.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "Constants.h"
#include "Strings.h"
#include "controllers/AppSaveState.h"
#include "device/CrossPromotion.h"
#include "device/Dialogs.h"
#include "device/LocalNotifications.h"
#include "device/NetworkInfo.h"
#include "device/RatePrompt.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "ext/CameraRollExt.h"
#include "ext/PhoneCamera.h"
#include "facedetect/FacedetectorWeb.h"
#include "graphics/ImgManip.h"
#include "log.h"
#include "runtime/Clock.h"
#include "runtime/MemoryPolicy.h"
#include "runtime/NativeApplication.h"
#include "runtime/PictureLoader.h"
#include "runtime/WholeNumber.h"
#include "scenes/GalleryScene.h"
#include "scenes/InfoScreen.h"
#include "scenes/QuorvelFaceScene.h"
#include "scenes/SaveShareAir.h"
#include "scenes/Scene.h"
#include "sharing/SocialSharing.h"
#include "tween/Timeline.h"
#include "tween/Transitions.h"
#include "tween/Tween.h"
#include "ui/PopUpManager.h"
#include "utils/AnimTimer.h"
#include "utils/ExportImage.h"
#include "utils/MsgPopup.h"
#include "utils/ProgressBar.h"
#include "utils/Utils.h"

namespace {

// The menu shows 0.15 s after the last asset has loaded.
constexpr double MENU_DELAY_SECONDS = 0.15;
// What the menu keeps free at the stage's edges and between its rows, in
// points at interface scale 1.
constexpr double MENU_MARGIN = 8;
// The photo buttons' row starts this far down the stage.
constexpr double MENU_ROW = 0.65;

tween::Juggler* juggler() {
    display::Display* display = display::Display::current();
    return display ? &display->juggler() : nullptr;
}

void requestGarbageCollection(bool hint) {
    runtime::NativeApplication::instance().requestGarbageCollection(hint);
}

}  // namespace

double App::now() {
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

App::App() {
    store_ = runtime::LocalStore::getLocal(Constants::GameName);
    auto& data = store_->data();
    if (store_->size() <= 0) {
        data["FirstTime"] = true;
        nLaunch_ = 1;
        data["nlaunch"] = nLaunch_;
        data["lastlaunch"] = now();
        Constants::USER_ID = Utils::getRandomStr(20);
        data["currentUserID"] = Constants::USER_ID;
    } else {
        Constants::USER_ID = data["currentUserID"].toString();
        // A count from the file, whatever number it holds: 0 up to the
        // largest that one more launch still fits.
        nLaunch_ = int(runtime::clampedWhole(data["nlaunch"].toNumber(), 0,
                                             std::numeric_limits<int>::max() - 1)) +
                   1;
        data["nlaunch"] = nLaunch_;
    }
    store_->flush();

    dialogs_ = device::Dialogs::create();
    ratePrompt_ = device::RatePrompt::create(dialogs_);
    if (ratePrompt_) {
        ratePrompt_->configure({Constants::iTunesAppID, "Rate " + APP_TITLE,
                                "We hope you enjoy the app. Please, rate it!", "Rate now", "Later",
                                "", 2, 12, 0, 7});
        ratePrompt_->logLaunch();
    }
    addEventListener(Scene::CLOSING, this, [this](runtime::Event& e) { onSceneClosing(e); });
}

App::~App() {
    cancelWait();
    auto& app = runtime::NativeApplication::instance();
    app.removeEventListener(runtime::NativeApplication::ACTIVATE, this);
    app.removeEventListener(runtime::NativeApplication::DEACTIVATE, this);
    app.removeEventListener(runtime::NativeApplication::INVOKE, this);
}

void App::start(display::TexturePtr background, std::shared_ptr<display::AssetManager> assets) {
    setAssets(std::move(assets));
    bgLoadingTexture_ = std::move(background);
    bgLoading_ = std::make_shared<display::Image>(bgLoadingTexture_);
    bgLoading_->setWidth(Constants::STAGE_WIDTH);
    bgLoading_->setHeight(Constants::STAGE_HEIGHT);
    addChild(bgLoading_);

    progressBar_ = std::make_shared<ProgressBar>(175, 20);
    progressBar_->setX((Constants::STAGE_WIDTH - progressBar_->width()) / 2);
    progressBar_->setY(0.85 * Constants::STAGE_HEIGHT);
    addChild(progressBar_);

    const std::weak_ptr<App> self = std::static_pointer_cast<App>(shared_from_this());
    AppStatics::assets()->loadQueue([self](double ratio) {
        auto app = self.lock();
        if (!app || !app->progressBar_) return;
        app->progressBar_->setRatio(ratio);
        if (ratio < 1) return;
        if (tween::Juggler* j = juggler()) {
            j->delayedCall(
                [self] {
                    if (auto a = self.lock()) a->finishLoading();
                },
                MENU_DELAY_SECONDS);
        }
    });
}

void App::finishLoading() {
    if (progressBar_) progressBar_->removeFromParent(true);
    progressBar_.reset();
    if (bgLoadingTexture_) bgLoadingTexture_->dispose();
    bgLoadingTexture_.reset();
    if (bgLoading_) bgLoading_->removeFromParent(true);
    bgLoading_.reset();
    network_ = device::NetworkInfo::create();
    loadMainMenu();
    Strings::init();
    // The atlases of the other scenes' backgrounds are freed until a scene
    // shows them again.
    if (const auto& assets = AppStatics::assets()) assets->keepOnlyTexturesInUse();
    // What start-up made and freed (decoded atlases, the loading screen) is
    // not made again in this run: the process gives it back, and keeps from
    // now on what the searches free for their next run.
    runtime::MemoryPolicy::giveBackFreedMemory();
    runtime::MemoryPolicy::keepFreedMemory();
}

void App::loadMainMenu() {
    AppSaveState::getInstance().init();
    // Facebook itself is initialised later, on the Facebook road.
    social_ = device::SocialSharing::getInstance();
    if (social_ && !social_->isSupported()) social_.reset();

    loading_ = std::make_shared<AnimTimer>("", Constants::appFont, 4, 16, true);
    if (display::Stage* s = stage()) s->setColor(0xFFFFFF);

    bgFront = std::make_shared<display::Image>(texture("quorvel_menu_UI"));
    bgFront->setBlendMode(display::BlendMode::None);
    bgFront->setWidth(Constants::STAGE_WIDTH);
    bgFront->setHeight(Constants::STAGE_HEIGHT);
    addChild(bgFront);
    mMainMenu = std::make_shared<display::Sprite>();
    addChild(mMainMenu);
    makeMenuButtons();
    makeMenuTitle();
    attachButtons(true);
    growButtons();

    if (ratePrompt_ && nLaunch_ <= 1) ratePrompt_->logEvent();

    promo_ = device::CrossPromotion::create();
    if (promo_) {
        promo_->configure(Constants::PROMO_IOS_TOKEN, Constants::PROMO_IOS_SECRET,
                          Constants::GCM_PROJECT_NUMBER, Constants::PROMO_ANDROID_TOKEN,
                          Constants::PROMO_ANDROID_SECRET);
        // Displayed and dismissed content changes nothing in the app.
        promo_->addEventListener(device::CrossPromotion::CONTENT_FAILED, this,
                                 [](runtime::Event& e) {
                                     const auto c = e.dataAs<device::CrossPromotion::Content>();
                                     log("ContentFailed:" + c.placement + "=" + c.error);
                                 });
        promo_->preload(Constants::PROMO_PLC_MAINMENU);
        promo_->preload(Constants::PROMO_PLC_EDITORWARP);
        promo_->registerForPush();
        runtime::NativeApplication::instance().addEventListener(
            runtime::NativeApplication::INVOKE, this, [](runtime::Event& e) {
                const auto args = e.dataAs<std::vector<std::string>>();
                if (args.empty()) return;
                std::string joined;
                for (std::size_t i = 0; i < args.size(); ++i) joined += (i ? "," : "") + args[i];
                log("Custom URL Invoked: " + joined);
            });
        promo_->reportAppOpen();
    }

    notificationManager_ = device::LocalNotifications::create();
    if (notificationManager_) {
        notificationManager_->addEventListener(device::LocalNotifications::NOTIFICATION_ACTION,
                                               this,
                                               [this](runtime::Event&) { onNotificationAction(); });
        setNotify(now() + fivedays);
    }

    auto& app = runtime::NativeApplication::instance();
    app.addEventListener(runtime::NativeApplication::DEACTIVATE, this,
                         [this](runtime::Event&) { onDeactivate(); });
    app.addEventListener(runtime::NativeApplication::ACTIVATE, this,
                         [this](runtime::Event&) { onActivate(); });
    requestGarbageCollection(true);
}

void App::makeMenuButtons() {
    btnCamera = std::make_shared<display::Button>(texture("btncamera"));
    btnGallery = std::make_shared<display::Button>(texture("btngallery"));
    btnGalleryFB = std::make_shared<display::Button>(texture("btngalleryfb"));
    btnInfo = std::make_shared<display::Button>(texture("iconinfo"));
    const double W = Constants::STAGE_WIDTH, H = Constants::STAGE_HEIGHT;
    const double margin = MENU_MARGIN * Constants::INTERFACE_SCALE;
    const double w = btnGallery->width(), h = btnGallery->height();
    const double row = MENU_ROW * H;
    const double infoTop = H - btnInfo->height() - 20;
    // The row of photo buttons: the gallery button in the middle, half a
    // button between neighbours. Where that does not stand on the stage with
    // a margin at both edges (the 320-point phones, the 240- and 300-point
    // Android stages, the high-density tablets whose artwork is twice as
    // large) the gaps close first, down to a margin, and then the whole row
    // is scaled down; it also stays clear of the information button below,
    // and is never scaled up past ANDR_SCALE.
    photoButtonScale_ =
        std::min({Constants::ANDR_SCALE, (W - 4 * margin) / (3 * w), (infoTop - margin - row) / h});
    const double s = photoButtonScale_;
    const double gap = std::clamp((W - 2 * margin - 3 * w * s) / 2, margin, w * s / 2);
    btnGallery->setPosition(Constants::CenterX - w * s / 2, row);
    btnCamera->setPosition(btnGallery->x() - gap - w * s, row);
    btnGalleryFB->setPosition(btnGallery->x() + w * s + gap, row);
    btnInfo->setPosition(Constants::CenterX + btnInfo->width() / 2, infoTop);
    for (const auto& b : {btnCamera, btnGallery, btnGalleryFB, btnInfo}) mMainMenu->addChild(b);
}

void App::makeMenuTitle() {
    // The app's name over the stretched sky, at its own proportions: scaled
    // down where the room above the photo buttons is smaller, never up.
    menuTitle_ = std::make_shared<display::Image>(texture("quorvel_menu_title"));
    menuTitle_->setTouchable(false);
    const double margin = MENU_MARGIN * Constants::INTERFACE_SCALE;
    const double room = MENU_ROW * Constants::STAGE_HEIGHT - 2 * margin;
    const double scale = std::min({1.0, (Constants::STAGE_WIDTH - 2 * margin) / menuTitle_->width(),
                                   room / menuTitle_->height()});
    menuTitle_->setScale(scale);
    menuTitle_->setPosition((Constants::STAGE_WIDTH - menuTitle_->width()) / 2,
                            margin + (room - menuTitle_->height()) / 2);
    addChildAt(menuTitle_, getChildIndex(mMainMenu.get()));
}

void App::growButtons() {
    tween::Juggler* j = juggler();
    if (grow_ && j) j->remove(grow_.get());
    grow_ = std::make_shared<tween::Timeline>();
    double at = 0;
    for (const auto& b : {btnCamera, btnGallery, btnGalleryFB, btnInfo}) {
        b->setScale(0);
        const bool info = b == btnInfo;
        auto t =
            std::make_shared<tween::Tween>(b, info ? 1.0 : 2.0, tween::transitions::easeOutElastic);
        t->scaleTo(*b, info ? 1.0 : photoButtonScale_);
        grow_->insert(t, at);
        at += 0.3;
    }
    if (j) j->add(grow_);
}

void App::attachButtons(bool attach) {
    const std::pair<std::shared_ptr<display::Button>, void (App::*)()> buttons[] = {
        {btnCamera, &App::onPhoneCamTriggered},
        {btnGallery, &App::onRollBtnTriggered},
        {btnGalleryFB, &App::onFBUButtonTriggered},
        {btnInfo, &App::onInfoButton}};
    for (const auto& [button, handler] : buttons) {
        if (!button) continue;
        button->setEnabled(attach);
        if (attach) {
            button->addEventListener(display::events::TRIGGERED, this,
                                     [this, h = handler](runtime::Event&) { (this->*h)(); });
        } else {
            button->removeEventListener(display::events::TRIGGERED, this);
        }
    }
}

void App::enableMainButtons() {
    attachButtons(true);
    growButtons();
}

void App::disableMainButtons() {
    attachButtons(false);
}

void App::onInfoButton() {
    // A photo still downloading from Facebook would start a second road.
    dropDownload();
    disableMainButtons();
    mCurrentScene = std::make_shared<InfoScreen>();
    addChild(mCurrentScene);
    requestGarbageCollection(false);
}

void App::onSceneClosing(runtime::Event&) {
    if (!mCurrentScene) return;
    removeChild(mCurrentScene.get(), true);
    mCurrentScene.reset();
    enableMainButtons();
    if (network_ && network_->isSupported() && network_->reachable() && promo_ &&
        Constants::showPromoAds && Utils::randIntRange(0, 5) == 0) {
        promo_->show(Constants::PROMO_PLC_MAINMENU);
    }
    requestGarbageCollection(false);
}

void App::onDeactivate() {
    disableMainButtons();
}

void App::onActivate() {
    enableMainButtons();
    if (Constants::isMobile && !notifySetup) {
        notifySetup = true;
        if (ratePrompt_) ratePrompt_->logLaunch();
        if (notificationManager_) {
            notificationManager_->cancelAll();
            setNotify(now() + fivedays);
        }
    }
}

void App::onNotificationAction() {
    notificationManager_->cancelAll();
    setNotify(now() + fivedays);
}

void App::setNotify(double thedate) {
    if (!notificationManager_) return;
    device::Notification n;
    n.iconType = "flag";
    n.actionLabel = "OK";
    n.alertPolicy = "firstNotification";
    n.repeatAlertUntilAcknowledged = false;
    n.title = "How about time off to have fun?";
    n.body = "How about time off to have fun?";
    n.fireDate = thedate;
    n.numberAnnotation = 1;
    notificationManager_->notifyUser(NOTIFICATION_CODE, n);
}

void App::addLoading(std::optional<std::string> msg, double secstep) {
    if (!loading_) return;
    if (display::Stage* s = stage()) {
        loading_->setPosition(s->stageWidth() / 2.0, s->stageHeight() / 2.0);
    }
    loading_->setText(msg ? *msg : AnimTimer::defaultTxt);
    loading_->setSecStep(secstep);
    addChild(loading_);
    loading_->start();
}

void App::removeLoading() {
    if (!loading_) return;
    loading_->stop();
    loading_->removeFromParent();
}

void App::addBgShare() {
    // Never two covers: a new one replaces one still shown.
    removeBgShare();
    bgShare = std::make_shared<display::Image>(texture("bgpreloader"));
    bgShare->setBlendMode(display::BlendMode::None);
    addChild(bgShare);
    bgShare->setWidth(Constants::STAGE_WIDTH);
    bgShare->setHeight(Constants::STAGE_HEIGHT);
}

void App::removeBgShare() {
    if (bgShare && bgShare->parent() == this) {
        bgShare->removeFromParent(true);
        bgShare.reset();
    }
}

void App::dispose() {
    cancelWait();
    dropDownload();
    removeFBEventListeners();
    dropCamera();
    dropRoll();
    dropDetector();
    // Pop-ups live on the stage, not under the root: take them along.
    removePopUps();
    if (grow_) {
        if (tween::Juggler* j = juggler()) j->remove(grow_.get());
        grow_.reset();
    }
    if (loading_) loading_->dispose();
    display::Sprite::dispose();
}

// ---- Photo roads -----------------------------------------------------------

void App::onPhoneCamTriggered() {
    // A photo still downloading from Facebook would start a second road.
    dropDownload();
    disableMainButtons();
    if (!PhoneCamera::isSupported()) {
        // No camera screen would open: the user is told why, and the menu
        // comes back.
        alert(ALERT_NO_CAMERA);
        enableMainButtons();
        return;
    }
    _camera = std::make_unique<PhoneCamera>();
    _camera->addEventListener(PhoneCamera::EVENT_TAKEN, this, [this](runtime::Event&) {
        _camera->removeEventListeners();
        attemptN = 1;
        const raster::BitmapDataPtr photo = _camera->getPhoto();
        if (photo) setWorkingPhoto(*photo);
        dropCamera();
        if (!photo) {
            // Taken without a picture: told like a photo that cannot be read.
            alert(ALERT_CAMERA);
            enableMainButtons();
            return;
        }
        picSource = "webcam";
        RunDetection("webcam");
    });
    _camera->addEventListener(PhoneCamera::EVENT_CANCEL, this, [this](runtime::Event&) {
        dropCamera();
        enableMainButtons();
    });
    // The photo was taken but could not be decoded: the user gets to know why
    // nothing follows, and the menu comes back.
    _camera->addEventListener(PhoneCamera::EVENT_ONERROR, this, [this](runtime::Event&) {
        dropCamera();
        alert(ALERT_CAMERA);
        enableMainButtons();
    });
    // Only the fit of the photo is kept, so it may be decoded that small.
    _camera->setFitBox(maxW, maxH);
    _camera->getImage();
}

void App::dropCamera() {
    if (!_camera) return;
    _camera->removeEventListeners();
    _camera->dispose();
    _camera.reset();
}

void App::onRollBtnTriggered() {
    // A photo still downloading from Facebook would start a second road.
    dropDownload();
    disableMainButtons();
    attemptN = 1;
    _roll = std::make_unique<CameraRollExt>();
    _roll->addEventListener(CameraRollExt::IMAGE_LOADED, this, [this](runtime::Event&) {
        const raster::BitmapDataPtr photo = _roll->getPhoto();
        dropRoll();
        if (!photo) {
            alert(ALERT_ROLL);
            enableMainButtons();
            return;
        }
        setWorkingPhoto(*photo);
        // The roll's picture was handed over; only the fitted copy is kept.
        photo->dispose();
        RunDetection();
    });
    _roll->addEventListener(CameraRollExt::ROLL_CANCELLED, this, [this](runtime::Event&) {
        dropRoll();
        enableMainButtons();
    });
    _roll->addEventListener(CameraRollExt::ROLL_ERROR, this, [this](runtime::Event&) {
        dropRoll();
        alert(ALERT_ROLL);
        enableMainButtons();
    });
    _roll->setFitBox(maxW, maxH);
    _roll->init();
}

void App::dropRoll() {
    if (!_roll) return;
    _roll->removeEventListeners();
    _roll.reset();
}

void App::setWorkingPhoto(const raster::BitmapData& photo) {
    raster::BitmapDataPtr fitted = ImgManip::fit(photo, maxW, maxH);
    if (_statImage && _statImage != fitted) _statImage->dispose();
    _statImage = std::move(fitted);
}

void App::RunDetection(std::string src) {
    requestGarbageCollection(false);
    addBgShare();
    dropDetector();
    _fD = std::make_unique<FacedetectorWeb>();
    if (attemptN >= 2) {
        addLoading(TEXT_ADVANCED);
        src = "webcam";
    } else {
        addLoading(TEXT_DETECTING);
    }
    _fD->detect(_statImage, 2, src);
    // The search never reports inside detect, so listening after it is safe.
    _fD->addEventListener(FacedetectorWeb::FACE_DETECTED, this,
                          [this](runtime::Event&) { AllFacesDetected(); });
    _fD->addEventListener(FacedetectorWeb::FACE_NOT_DETECTED, this,
                          [this](runtime::Event&) { NoFacesDetected(); });
}

void App::dropDetector() {
    if (!_fD) return;
    _fD->removeEventListeners();
    _fD->dispose();
    _fD.reset();
}

void App::AllFacesDetected() {
    staticfaces = _fD->getAllFaces();
    removeLoading();
    removeBgShare();
    dropDetector();
    openEditor(false);
    requestGarbageCollection(false);
}

void App::NoFacesDetected() {
    dropDetector();
    requestGarbageCollection(false);
    if (attemptN == 1) {
        attemptN = 2;
        removeBgShare();
        removeLoading();
        picSource = "webcam";
        RunDetection("webcam");
    } else {
        attemptN = 1;
        faceNotFound_ = std::make_shared<display::Image>(texture("facenotfound"));
        faceNotFound_->setPosition(Constants::CenterX - faceNotFound_->width() / 2,
                                   Constants::CenterY - faceNotFound_->height() / 2);
        ui::PopUpManager::addPopUp(faceNotFound_, false, false);
        wait(FACE_NOT_FOUND_MS, &App::endFaceNotFound);
        // The cover stays under the picture until it goes.
        removeLoading();
    }
    requestGarbageCollection(false);
}

void App::endFaceNotFound() {
    removePopUps();
    enableMainButtons();
    removeBgShare();
}

void App::closeCurrentScene() {
    if (!mCurrentScene) return;
    mCurrentScene->removeEventListeners();
    removeChild(mCurrentScene.get(), true);
    mCurrentScene.reset();
}

void App::onTryharder() {
    closeCurrentScene();
    requestGarbageCollection(false);
    // attemptN stays, so the text tells the first from the second attempt.
    RunDetection("webcam");
}

void App::alert(const std::string& title) {
    if (dialogs_ && dialogs_->isSupported()) dialogs_->showAlert(title, "", {});
}

void App::wait(double ms, void (App::*then)()) {
    cancelWait();
    const std::weak_ptr<App> self = std::static_pointer_cast<App>(shared_from_this());
    wait_ = runtime::setTimeout(
        [self, then] {
            if (auto app = self.lock()) {
                app->wait_ = 0;
                (app.get()->*then)();
            }
        },
        ms);
}

void App::cancelWait() {
    if (wait_) runtime::clearTimeout(wait_);
    wait_ = 0;
}

void App::openEditor(bool backFromShare) {
    std::shared_ptr<QuorvelFaceScene> editor;
    try {
        editor = backFromShare ? std::make_shared<QuorvelFaceScene>(true, _editData)
                               : std::make_shared<QuorvelFaceScene>();
    } catch (const std::exception& e) {
        // Only a road without a working photo gets here; the menu comes back.
        log("App: the editor cannot open:", e.what());
        removeLoading();
        removeBgShare();
        enableMainButtons();
        return;
    }
    mCurrentScene = editor;
    editor->addEventListener(QuorvelFaceScene::SCREENSHOT, this,
                             [this](runtime::Event&) { onScreenshot(); });
    if (!backFromShare) {
        editor->addEventListener(QuorvelFaceScene::TRYHARDER, this,
                                 [this](runtime::Event&) { onTryharder(); });
    }
    if (backFromShare) {
        removeLoading();
        removeBgShare();
    }
    addChild(editor);
}

void App::onScreenshot() {
    closeCurrentScene();
    requestGarbageCollection(true);
    addBgShare();
    addLoading(TEXT_EXPORTING, 0.3);
    wait(EXPORT_WAIT_MS, &App::exportAndShare);
}

void App::exportAndShare() {
    if (!_editData) {
        log("App: share without an edit record");
        removeLoading();
        removeBgShare();
        alert(ALERT_EXPORT);
        enableMainButtons();
        return;
    }
    try {
        exportBD = ExportImage::getfullImage(*_editData, true);
    } catch (const std::exception& e) {
        // A GPU that fails the effect run: nothing is lost, the user is told
        // and goes back to the editor with every choice as it was.
        log("App: the export failed:", e.what());
        if (exportBD) exportBD->dispose();
        exportBD.reset();
        removeLoading();
        removeBgShare();
        alert(ALERT_EXPORT);
        openEditor(true);
        return;
    }
    removeLoading();
    removeBgShare();
    auto share = std::make_shared<SaveShareAir>();
    mCurrentScene = share;
    share->addEventListener(SaveShareAir::SAVE_SHARE_COMPLETE, this,
                            [this](runtime::Event&) { onSaveShareComplete(); });
    addChild(share);
}

void App::onSaveShareComplete() {
    closeCurrentScene();
    requestGarbageCollection(false);
    addBgShare();
    addLoading(Strings::en["app_returnfromshare"], 0.18);
    wait(RETURN_WAIT_MS, &App::rebuildEditor);
}

void App::rebuildEditor() {
    openEditor(true);
}

void App::onFBUButtonTriggered() {
    // A photo still downloading from Facebook would start a second road.
    dropDownload();
    disableMainButtons();
    attemptN = 1;
    if (!(network_ && network_->isSupported() && network_->reachable())) {
        p = std::make_shared<MsgPopup>(TEXT_NO_NETWORK);
        ui::PopUpManager::addPopUp(p);
        wait(NO_NETWORK_MS, &App::endNoNetwork);
        return;
    }
    if (!(social_ && social_->isFacebookSupported())) {
        // Online, but nothing here can reach Facebook: say so, menu back.
        alert(ALERT_NO_FACEBOOK);
        enableMainButtons();
        return;
    }
    social_->initFacebook(Constants::FBAppID, "");
    log("iniialized.");
    listenForFacebook();
    if (!social_->isFacebookLoggedIn()) {
        social_->facebookLogin(Constants::perms);
    } else {
        FetchUserPhotos();
    }
}

void App::endNoNetwork() {
    removePopUps();
    enableMainButtons();
}

void App::removePopUps() {
    if (faceNotFound_) ui::PopUpManager::removePopUp(faceNotFound_.get(), true);
    faceNotFound_.reset();
    if (p) {
        ui::PopUpManager::removePopUp(p.get());
        p->dispose();
        p.reset();
    }
}

void App::FetchUserPhotos() {
    // Every fetch starts from an empty list, so no photo shows twice.
    _userPhotos.clear();
    if (dialogs_ && dialogs_->isSupported()) {
        // A cancel ends the road as the service's own cancel would: no
        // answer is waited for any more, and the menu comes back.
        const std::weak_ptr<App> self = std::static_pointer_cast<App>(shared_from_this());
        dialogs_->showProgress(Strings::en["sharetofb_auth"], "", [self] {
            if (auto app = self.lock()) app->endFacebook();
        });
    }
    social_->facebookGraphRequest("me/photos", "GET");
}

void App::listenForFacebook() {
    for (const char* type : device::SocialSharing::FACEBOOK_EVENTS) {
        social_->addEventListener(type, this, [this](runtime::Event& e) { onFacebookEvent(e); });
    }
}

void App::removeFBEventListeners() {
    if (!social_) return;
    for (const char* type : device::SocialSharing::FACEBOOK_EVENTS) {
        social_->removeEventListener(type, this);
    }
}

void App::onFacebookEvent(runtime::Event& e) {
    using S = device::SocialSharing;
    const std::string& type = e.type;
    if (type == S::FB_DIALOG_CANCELLED || type == S::FB_DIALOG_FAILED ||
        type == S::FB_LOGIN_CANCELLED) {
        endFacebook();
    } else if (type == S::FB_LOGGED_IN) {
        FetchUserPhotos();
    } else if (type == S::FB_LOGIN_FAILED) {
        alert(ALERT_LOGIN);
        endFacebook();
    } else if (type == S::FB_REQUEST_FAILED) {
        alert(ALERT_CONNECT);
        endFacebook();
    } else if (type == S::FB_REQUEST_RESPONSE) {
        onPhotoList(e);
    }
    // A finished dialog and a logout change nothing.
}

void App::endFacebook() {
    if (dialogs_ && dialogs_->isSupported()) dialogs_->hideProgress();
    removeFBEventListeners();
    enableMainButtons();
}

void App::onPhotoList(const runtime::Event& e) {
    enableMainButtons();
    const auto response = e.dataAs<device::SocialSharing::GraphResponse>();
    for (const device::GraphValue& entry : response.result["data"].list()) {
        // An entry with no picture to load has nothing to pick.
        if (entry["source"].toString().empty()) continue;
        _userPhotos.emplace_back(entry["id"].toString(), entry["source"].toString(),
                                 entry["picture"].toString(), entry["name"].toString());
    }
    userPhotosLoaded();
}

void App::userPhotosLoaded() {
    auto picker = std::make_shared<GalleryScene>(_userPhotos, int(texture("btnback")->width()));
    mCurrentScene = picker;
    removeFBEventListeners();
    if (dialogs_ && dialogs_->isSupported()) dialogs_->hideProgress();
    addChild(picker);
    picker->addEventListener(GalleryScene::PHOTO_SELECTED, this,
                             [this](runtime::Event& e) { onPhotoSelected(e.dataAs<int>(-1)); });
    requestGarbageCollection(false);
}

void App::onPhotoSelected(int currentItem) {
    closeCurrentScene();
    if (currentItem < 0 || currentItem >= int(_userPhotos.size())) {
        enableMainButtons();
        return;
    }
    dropDownload();
    loader = std::make_unique<runtime::PictureLoader>();
    loader->addEventListener(runtime::PictureLoader::COMPLETE, this, [this](runtime::Event&) {
        const raster::BitmapDataPtr loaded = loader->bitmapData();
        dropDownload();
        requestGarbageCollection(false);
        // The menu was usable during the download; the search covers it now.
        disableMainButtons();
        attemptN = 1;
        setWorkingPhoto(*loaded);
        loaded->dispose();
        RunDetection();
    });
    // The menu stays usable while the photo downloads; a failed download
    // says why nothing follows.
    loader->addEventListener(runtime::PictureLoader::IO_ERROR, this, [this](runtime::Event& e) {
        log("App: the photo did not download:", e.dataAs<std::string>());
        dropDownload();
        alert(ALERT_CONNECT);
    });
    // Only the fit is kept; the photo loads only from an address the
    // address policy allows, never from a file.
    loader->setFitBox(maxW, maxH);
    loader->load(_userPhotos[std::size_t(currentItem)].src_big(), true);
}

void App::dropDownload() {
    if (!loader) return;
    loader->removeEventListeners();
    loader->close();
    loader.reset();
}
