#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "device/NetworkInfo.h"
#include "display/Button.h"
#include "display/Sprite.h"
#include "display/Texture.h"
#include "raster/Geometry.h"
#include "runtime/Clock.h"
#include "scenes/Scene.h"
#include "sharing/SocialSharing.h"
#include "utils/CameraRollA.h"
#include "utils/MsgPopup.h"

namespace tween {
class Timeline;
}

// The save-and-share scene: Back and a column of four buttons that hand the
// exported picture (App::exportBD) to the albums, Twitter, Facebook or
// e-mail. Every step is announced in a modal message bubble; every outcome
// comes back as a bubble or as the buttons enabled again. Back frees the
// picture and sends "SaveShareComplete".
//
// A button whose service this platform lacks stays disabled, so it never
// takes a press that could do nothing.
class SaveShareAir : public Scene {
  public:
    static inline const std::string SAVE_SHARE_COMPLETE = "SaveShareComplete";

    // Without `bg`, the texture "bgpreloader". `menuP` is not used.
    explicit SaveShareAir(display::TexturePtr bg = nullptr,
                          std::optional<raster::Point> menuP = std::nullopt);
    ~SaveShareAir() override;

    // The no-network notice of the opening has been shown in this run.
    static inline bool msgInetShown = false;

    std::shared_ptr<display::Sprite> mMenu;
    std::shared_ptr<display::Button> mToGallery, mTwi, mFb, mEm;

    // What tests look at: the announcing bubble, the last success bubble,
    // the timed notice shown last (each null when there is none).
    const std::shared_ptr<MsgPopup>& announcing() const { return tP; }
    const std::shared_ptr<MsgPopup>& success() const { return p; }
    const std::shared_ptr<MsgPopup>& notice() const { return lastNotice_; }
    bool closed() const { return closed_; }

  private:
    enum class Action { Albums, Twitter, Facebook, Mail };

    void onAddedToStage();
    void growButtons();
    void onPress(Action action);
    void runAction(Action action);
    void saveToAlbums();
    void shareOnTwitter();
    void shareOnFacebook();
    void shareByMail();

    void onSavedToRoll();
    void onSaveToRollFailed();
    void onTweetEvent(runtime::Event& e);
    void onShareEvent(Action action, runtime::Event& e);
    void onFacebookEvent(runtime::Event& e);
    void onMailEvent(runtime::Event& e);

    // Listening of one operation, under its own key, so that one operation
    // dropping its listeners leaves the others'; adding twice changes
    // nothing.
    void listen(Action action);
    void listenForShares(Action action);
    void stopListening(Action action);
    const void* key(Action action) const;

    // A bubble in regular or bold text, handed to the pop-up manager as
    // modal and centred.
    std::shared_ptr<MsgPopup> bubble(const std::string& msg, bool bold) const;
    void removeBubble(std::shared_ptr<MsgPopup>& bubble);
    void removeAnnouncing() { removeBubble(tP); }
    // The timed notice: after `delay` ms it goes and the buttons come back.
    void popupL(const std::string& msg, std::int32_t delay = 3000, bool isModal = true);
    // `p` for `ms`; then the buttons come back and `p` goes.
    void showSuccess(const std::string& key, double ms);

    void enableButtons();
    void disableButtons();
    // Whether this platform offers the service behind the button.
    bool offered(Action action) const;

    // A one-shot timer that closing cancels.
    void after(double ms, std::function<void()> callback);
    void cancelTimers();

    void onBack();
    void dropEverything();
    // The exported picture, or null when there is none to share.
    const raster::BitmapData* picture() const;
    void note(const std::string& what) const;

    std::unique_ptr<CameraRollA> roll;
    std::shared_ptr<device::SocialSharing> social_;
    std::shared_ptr<device::NetworkInfo> network_;
    std::shared_ptr<MsgPopup> tP;
    std::shared_ptr<MsgPopup> p;
    runtime::Clock::Id t = 0;
    std::shared_ptr<MsgPopup> lastNotice_;
    std::set<std::shared_ptr<MsgPopup>> notices_;
    std::set<runtime::Clock::Id> timers_;
    std::shared_ptr<tween::Timeline> grow_;
    bool onStage_ = false;
    bool closed_ = false;
    // Listener keys of the four operations and of the composer's events
    // while Twitter or Facebook has opened it.
    char keys_[4] = {};
    char shareKeys_[2] = {};
};
