/*
 * Carries a share from a button press to its outcome. A press disables the buttons, puts up the
 * start bubble and, half a second later, runAction attaches the listeners and starts the service.
 * The service answers by event, and the handler of the outcome drops those listeners and brings
 * the buttons back, at once or when a timed notice ends. Listeners, timers and pop-ups are
 * recorded in the scene, because their callbacks hold a bare pointer to it and dropEverything must
 * undo them before it goes. The picture is borrowed from AppStatics until Back disposes of it.
 */
#include "scenes/SaveShareAir.h"

#include "AppStatics.h"
#include "Constants.h"
#include "Strings.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Image.h"
#include "log.h"
#include "runtime/NativeApplication.h"
#include "tween/Timeline.h"
#include "tween/Transitions.h"
#include "tween/Tween.h"
#include "ui/PopUpManager.h"

using device::SocialSharing;

namespace {

constexpr double ACTION_DELAY_MS = 500;
constexpr double NO_NETWORK_DELAY_MS = 3000;
constexpr double GROW_SECONDS = 2;
// Starts fall at 0, 0.3, 0.6 and 0.9 s, so with 2 s of growth each the last button is full size at
// 2.9 s.
constexpr double GROW_STAGGER_SECONDS = 0.3;

// Messages of the Facebook outcomes that the message table does not hold.
const std::string FB_POST_ERROR = "An error occured when posting to Facebook";
const std::string FB_LOGIN_CANCELLED = "Please, don't cancel Facebook login";

std::shared_ptr<display::Image> background(display::TexturePtr bg) {
    if (!bg) return nullptr;  // Scene takes "bgpreloader" with blending off
    auto image = std::make_shared<display::Image>(std::move(bg));
    image->setBlendMode(display::BlendMode::None);
    return image;
}

tween::Juggler* juggler() {
    display::Display* display = display::Display::current();
    return display ? &display->juggler() : nullptr;
}

std::string text(const std::string& key) {
    return Strings::get(key);
}

bool isOneOf(const std::string& type, std::initializer_list<const char*> types) {
    for (const char* t : types) {
        if (type == t) return true;
    }
    return false;
}

}  // namespace

// BACK becomes the scene's return event, which ties the back button to onBack. With TOPLEFT and
// pads of 5 the button lands at (5, 5).
SaveShareAir::SaveShareAir(display::TexturePtr bg, std::optional<raster::Point>)
    : Scene(background(std::move(bg)), true, std::nullopt, BACK, TOPLEFT, 5, 5) {
    roll = std::make_unique<CameraRollA>();
    social_ = SocialSharing::getInstance();
    network_ = device::NetworkInfo::create();

    mMenu = std::make_shared<display::Sprite>();
    mToGallery = std::make_shared<display::Button>(AppStatics::texture("dir"));
    mTwi = std::make_shared<display::Button>(AppStatics::texture("twitter"));
    mFb = std::make_shared<display::Button>(AppStatics::texture("facebook"));
    mEm = std::make_shared<display::Button>(AppStatics::texture("mail"));
    // Heights at full size; each button stands half of its own height below
    // the one above it.
    const double hDir = mToGallery->height(), hTwi = mTwi->height(), hFb = mFb->height(),
                 hEm = mEm->height(), wEm = mEm->width();
    mToGallery->setPosition(0, 0);
    // With four buttons each 40 high the tops fall at 0, 60, 120 and 180.
    mTwi->setPosition(0, hDir + hTwi / 2);
    mFb->setPosition(0, mTwi->y() + hTwi + hTwi / 2);
    mEm->setPosition(0, mFb->y() + hFb + hEm / 2);
    const std::pair<std::shared_ptr<display::Button>, Action> buttons[] = {
        {mToGallery, Action::Albums},
        {mTwi, Action::Twitter},
        {mFb, Action::Facebook},
        {mEm, Action::Mail}};
    for (const auto& [button, action] : buttons) {
        button->addEventListener(display::events::TRIGGERED, this,
                                 [this, a = action](runtime::Event&) { onPress(a); });
        mMenu->addChild(button);
        button->setScale(0);
    }
    mMenu->setPosition(Constants::CenterX - wEm / 2, hDir);
    enableButtons();

    addEventListener(display::events::ADDED_TO_STAGE, this,
                     [this](runtime::Event&) { onAddedToStage(); });
}

SaveShareAir::~SaveShareAir() {
    removeEventListener(display::events::ADDED_TO_STAGE, this);
    removeEventListener(BACK, this);
    for (const auto& b : {mToGallery, mTwi, mFb, mEm}) {
        if (b) b->removeEventListener(display::events::TRIGGERED, this);
    }
    dropEverything();
}

void SaveShareAir::onAddedToStage() {
    // The opening runs once: a second arrival on a stage must not add the Back listener or start
    // the growth again.
    if (onStage_) return;
    onStage_ = true;
    removeEventListener(display::events::ADDED_TO_STAGE, this);
    addChild(mMenu);
    addEventListener(BACK, this, [this](runtime::Event&) { onBack(); });

    // A missing or unsupported network probe counts as offline here, while onPress lets such a
    // share go ahead.
    const bool online = network_ && network_->isSupported() && network_->reachable();
    if (online && social_ && social_->isSupported()) {
        social_->initFacebook(Constants::FBAppID, "");
        note("Facebook initialised");
    } else if (!msgInetShown) {
        popupL(text("checkinternet"));
        msgInetShown = true;
    }
    growButtons();
}

void SaveShareAir::growButtons() {
    grow_ = std::make_shared<tween::Timeline>();
    std::vector<std::shared_ptr<tween::Animatable>> tweens;
    for (const auto& b : {mToGallery, mTwi, mFb, mEm}) {
        // The pivot stays at the top-left corner, so each grows from there.
        auto grow =
            std::make_shared<tween::Tween>(b, GROW_SECONDS, tween::transitions::easeOutElastic);
        grow->scaleTo(*b, 1.0);
        tweens.push_back(grow);
    }
    grow_->insertStaggered(tweens, GROW_STAGGER_SECONDS);
    if (tween::Juggler* j = juggler()) j->add(grow_);
}

// ---- presses and actions

void SaveShareAir::onPress(Action action) {
    // A disabled button takes no touch; a press sent some other way for a
    // missing service is refused the same.
    if (closed_ || !offered(action)) return;
    // Off before anything else, so that no second press can start while the bubble and the delay
    // run.
    disableButtons();
    // Indexed by the Action value, so the order must follow the enum: Facebook is 2 and picks
    // "sharetofb_start".
    static const char* const START[] = {"sharetoroll_start", "sharetotwi_start", "sharetofb_start",
                                        "sharetoemail_start"};
    const bool needsNetwork = action == Action::Twitter || action == Action::Facebook;
    const bool offline =
        needsNetwork && network_ && network_->isSupported() && !network_->reachable();
    // A bubble still held in tP must leave the pop-up manager before the pointer is overwritten,
    // or nothing could remove it later.
    removeAnnouncing();
    tP = bubble(text(offline ? "checkinternet" : START[int(action)]), false);
    ui::PopUpManager::addPopUp(tP, true, true);
    if (offline) {
        after(NO_NETWORK_DELAY_MS, [this] {
            removeAnnouncing();
            enableButtons();
        });
    } else {
        after(ACTION_DELAY_MS, [this, action] { runAction(action); });
    }
}

// Listeners go on before the service starts, so an answer sent during the call is heard too. A
// Facebook login comes through here a second time; the repeated listen adds nothing because the
// key is the same.
void SaveShareAir::runAction(Action action) {
    listen(action);
    switch (action) {
        case Action::Albums:
            return saveToAlbums();
        case Action::Twitter:
            return shareOnTwitter();
        case Action::Facebook:
            return shareOnFacebook();
        case Action::Mail:
            return shareByMail();
    }
}

void SaveShareAir::saveToAlbums() {
    note("saving to the albums");
    // The start bubble stays up until the albums answer.
    if (!picture()) return onSaveToRollFailed();
    roll->saveImg(*picture());
}

// Tries the richest way first: the composer with the picture, then the tweet sheet with the
// picture, then a tweet sheet with text alone. The composer reports by share events and the sheet
// by tweet events, so only the composer branch adds the extra listeners.
void SaveShareAir::shareOnTwitter() {
    note("sharing on Twitter");
    removeAnnouncing();
    const raster::BitmapData* pic = picture();
    const std::string msg = text("sharetotwi_msg") + Constants::bitly2iTunes;
    if (!pic) {
        // A made-up failure event takes the same path as a real one, so the listeners are dropped
        // and the notice is shown in one place.
        runtime::Event failed(SocialSharing::TWEET_FAILED, std::string("no picture to share"));
        return onTweetEvent(failed);
    }
    if (social_->isComposerAvailable(SocialSharing::SERVICE_TWITTER)) {
        listenForShares(Action::Twitter);
        social_->showComposer(SocialSharing::SERVICE_TWITTER, msg, *pic);
    } else if (social_->isTweetSheetAvailable()) {
        social_->showTweetSheet(msg + " !", *pic);
    } else {
        social_->showTweetSheet(msg);
    }
}

void SaveShareAir::shareOnFacebook() {
    note("sharing on Facebook");
    removeAnnouncing();
    const raster::BitmapData* pic = picture();
    if (!pic) {
        runtime::Event failed(SocialSharing::FB_DIALOG_FAILED, std::string("no picture to share"));
        return onFacebookEvent(failed);
    }
    // Login is a detour: the method returns here, the Facebook listeners stay on, and FB_LOGGED_IN
    // makes onFacebookEvent call runAction again, which comes back with the login done.
    if (!social_->isFacebookLoggedIn()) {
        tP = bubble(text("sharetofb_auth"), false);
        ui::PopUpManager::addPopUp(tP, true, true);
        social_->facebookLogin(Constants::perms);
        return;
    }
    const std::string msg = text("sharetofb_msg") + Constants::bitly2iTunes;
    if (social_->isComposerAvailable(SocialSharing::SERVICE_FACEBOOK)) {
        listenForShares(Action::Facebook);
        social_->showComposer(SocialSharing::SERVICE_FACEBOOK, msg, *pic);
    } else {
        // The post runs on while the buttons are back; its answer brings a
        // second notice.
        social_->facebookPostPhoto(msg, *pic);
        enableButtons();
        popupL(text("sharetofb_success"), 5000);
    }
}

void SaveShareAir::shareByMail() {
    note("sharing by e-mail");
    removeAnnouncing();
    const raster::BitmapData* pic = picture();
    if (!pic) {
        // The text payload matters: onMailEvent reads a string from the data of a MAIL_FAILED
        // event.
        runtime::Event failed(SocialSharing::MAIL_FAILED, std::string("no picture to share"));
        return onMailEvent(failed);
    }
    social_->showMailComposer(text("emailheader"), text("recipient"),
                              text("emailbody") + Constants::bitly2iTunes, false, *pic);
}

// ---- outcomes

void SaveShareAir::onSavedToRoll() {
    note("saved to the albums");
    stopListening(Action::Albums);
    removeAnnouncing();
    showSuccess("sharetoroll_success", 2000);
}

// The picture stays in AppStatics::exportBD, so the user may try again.
void SaveShareAir::onSaveToRollFailed() {
    note("saving to the albums failed");
    stopListening(Action::Albums);
    removeAnnouncing();
    popupL(text("sharetoroll_fail"));
}

void SaveShareAir::onTweetEvent(runtime::Event& e) {
    note("tweet sheet: " + e.type);
    stopListening(Action::Twitter);
    if (e.type == SocialSharing::TWEET_CANCELLED) {
        enableButtons();
    } else if (e.type == SocialSharing::TWEET_FAILED) {
        popupL(text("sharetotwi_fail"));
    } else if (e.type == SocialSharing::TWEET_FINISHED) {
        popupL(text("sharetotwi_success"));
    }
}

// The composer's report ends the Twitter or Facebook operation that opened it.
void SaveShareAir::onShareEvent(Action action, runtime::Event& e) {
    note("composer: " + e.type);
    // Not the end of the operation: the listeners stay on for the composer's next event.
    if (e.type == SocialSharing::SHARE_MESSAGE_SHARED) return;
    stopListening(action);
    if (e.type == SocialSharing::SHARE_CANCELLED) {
        enableButtons();
    } else {
        popupL(text("genericshared_msg"));
    }
}

void SaveShareAir::onFacebookEvent(runtime::Event& e) {
    note("Facebook: " + e.type);
    removeAnnouncing();
    const std::string& type = e.type;
    // Login and logout are steps on the way, so the Facebook listeners survive them and wait for
    // the real answer.
    const bool outcome =
        !isOneOf(type, {SocialSharing::FB_LOGGED_IN, SocialSharing::FB_LOGGED_OUT});
    if (outcome) stopListening(Action::Facebook);
    // A failed request is the scene's own photo post failing: said as well,
    // since the hand-over already showed the success notice.
    if (isOneOf(type, {SocialSharing::FB_DIALOG_FAILED, SocialSharing::FB_LOGIN_FAILED,
                       SocialSharing::FB_REQUEST_FAILED})) {
        popupL(FB_POST_ERROR);
    } else if (type == SocialSharing::FB_LOGIN_CANCELLED) {
        popupL(FB_LOGIN_CANCELLED);
    } else if (type == SocialSharing::FB_REQUEST_RESPONSE) {
        popupL(text("sharetofb_success"), 4000);
    } else if (type == SocialSharing::FB_LOGGED_IN) {
        // Logged in now: the share goes on to the composer or the post.
        runAction(Action::Facebook);
    }
    enableButtons();
}

void SaveShareAir::onMailEvent(runtime::Event& e) {
    note("mail: " + e.type);
    stopListening(Action::Mail);
    enableButtons();
    if (e.type == SocialSharing::MAIL_CANCELLED) {
        log("Mail canceled.");
    } else if (e.type == SocialSharing::MAIL_FAILED) {
        log("Mail failed:" + e.dataAs<std::string>());
        popupL(text("checkinternet"));
    } else if (e.type == SocialSharing::MAIL_SAVED) {
        log("Mail saved.");
    } else if (e.type == SocialSharing::MAIL_SENT) {
        showSuccess("sharetoemail_success", 2500);
        log("Mail sent!");
    }
    enableButtons();
}

// ---- listening

const void* SaveShareAir::key(Action action) const {
    // Only the address counts, never the content: it differs for each action and each living
    // scene, so it can serve as listener owner. Mail, value 3, gives the address of keys_[3].
    return &keys_[int(action)];
}

// The callbacks hold a bare this, and the sharing service is a shared instance that can outlive
// the scene, so each call must be matched by stopListening before the scene is destroyed;
// dropEverything does that for all four actions.
void SaveShareAir::listen(Action action) {
    const void* owner = key(action);
    auto all = [&](const auto& events, void (SaveShareAir::*handler)(runtime::Event&)) {
        for (const char* type : events) {
            social_->addEventListener(type, owner,
                                      [this, handler](runtime::Event& e) { (this->*handler)(e); });
        }
    };
    switch (action) {
        case Action::Albums:
            roll->addEventListener(CameraRollA::EVENT_SAVEDTOROLL, owner,
                                   [this](runtime::Event&) { onSavedToRoll(); });
            roll->addEventListener(CameraRollA::EVENT_SAVETOROLLFAILED, owner,
                                   [this](runtime::Event&) { onSaveToRollFailed(); });
            return;
        case Action::Twitter:
            return all(SocialSharing::TWEET_SHEET_EVENTS, &SaveShareAir::onTweetEvent);
        case Action::Facebook:
            return all(SocialSharing::FACEBOOK_EVENTS, &SaveShareAir::onFacebookEvent);
        case Action::Mail:
            return all(SocialSharing::MAIL_EVENTS, &SaveShareAir::onMailEvent);
    }
}

void SaveShareAir::listenForShares(Action action) {
    const bool twitter = action == Action::Twitter;
    // Twitter and Facebook listen to the same composer events; separate keys let one stop without
    // silencing the other.
    const void* owner = &shareKeys_[twitter ? 0 : 1];
    for (const char* type : SocialSharing::SHARE_EVENTS) {
        social_->addEventListener(type, owner,
                                  [this, action](runtime::Event& e) { onShareEvent(action, e); });
    }
}

void SaveShareAir::stopListening(Action action) {
    const void* owner = key(action);
    if (action == Action::Albums) {
        // Already released when the destructor calls dropEverything after Back.
        if (!roll) return;
        roll->removeEventListener(CameraRollA::EVENT_SAVEDTOROLL, owner);
        roll->removeEventListener(CameraRollA::EVENT_SAVETOROLLFAILED, owner);
        return;
    }
    if (!social_) return;
    auto drop = [&](const auto& events, const void* who) {
        for (const char* type : events) social_->removeEventListener(type, who);
    };
    if (action == Action::Twitter) {
        drop(SocialSharing::TWEET_SHEET_EVENTS, owner);
        drop(SocialSharing::SHARE_EVENTS, &shareKeys_[0]);
    } else if (action == Action::Facebook) {
        drop(SocialSharing::FACEBOOK_EVENTS, owner);
        drop(SocialSharing::SHARE_EVENTS, &shareKeys_[1]);
    } else {
        drop(SocialSharing::MAIL_EVENTS, owner);
    }
}

// ---- bubbles

std::shared_ptr<MsgPopup> SaveShareAir::bubble(const std::string& msg, bool bold) const {
    return std::make_shared<MsgPopup>(msg, Constants::appFont, Constants::fontSize, true,
                                      Constants::bgForm, Constants::bgMsgColor, bold);
}

void SaveShareAir::removeBubble(std::shared_ptr<MsgPopup>& shown) {
    if (!shown) return;
    ui::PopUpManager::removePopUp(shown.get(), true);
    shown.reset();
}

void SaveShareAir::popupL(const std::string& msg, std::int32_t delay, bool isModal) {
    auto notice = bubble(msg, true);
    ui::PopUpManager::addPopUp(notice, isModal, true);
    // Several notices can be up together, as when a Facebook post answers within the 5 s of its
    // hand-over notice, so closing needs the whole set.
    notices_.insert(notice);
    lastNotice_ = notice;
    // Without a positive delay no timer is set and the notice stays until the scene drops it.
    if (delay <= 0) return;
    after(delay, [this, notice] {
        auto shown = notice;
        notices_.erase(notice);
        // A newer notice may have taken the place: one shown at 0 s for 5 s and another at 2 s for
        // 4 s end at 5 and 6 s, and the first must leave the second recorded.
        if (lastNotice_ == notice) lastNotice_.reset();
        removeBubble(shown);
        enableButtons();
    });
}

void SaveShareAir::showSuccess(const std::string& key, double ms) {
    // An older timer left running would take down the new bubble early, because its callback
    // removes whatever p holds then.
    if (t) runtime::clearTimeout(t);
    removeBubble(p);
    p = bubble(text(key), false);
    ui::PopUpManager::addPopUp(p, true, true);
    const auto alive = aliveToken();
    t = runtime::setTimeout(
        [this, alive] {
            if (!*alive) return;
            t = 0;
            enableButtons();
            removeBubble(p);
        },
        ms);
}

// ---- buttons

bool SaveShareAir::offered(Action action) const {
    if (action == Action::Albums) return true;
    if (!social_ || !social_->isSupported()) return false;
    switch (action) {
        case Action::Twitter:
            // Support is enough to offer the button; if the sheet is supported but not available,
            // shareOnTwitter falls back to text alone.
            return social_->isComposerAvailable(SocialSharing::SERVICE_TWITTER) ||
                   social_->isTweetSheetSupported();
        case Action::Facebook:
            return social_->isFacebookSupported();
        case Action::Mail:
            return social_->isMailSupported();
        default:
            return true;
    }
}

void SaveShareAir::enableButtons() {
    const std::pair<display::Button*, Action> buttons[] = {{mToGallery.get(), Action::Albums},
                                                           {mTwi.get(), Action::Twitter},
                                                           {mFb.get(), Action::Facebook},
                                                           {mEm.get(), Action::Mail}};
    for (const auto& [button, action] : buttons) {
        // Asked anew on every call, so an outcome never switches on a button whose service is
        // missing.
        if (button) button->setEnabled(offered(action));
    }
}

void SaveShareAir::disableButtons() {
    for (const auto& b : {mToGallery, mTwi, mFb, mEm}) {
        if (b) b->setEnabled(false);
    }
}

// ---- timers

void SaveShareAir::after(double ms, std::function<void()> callback) {
    // The callback needs its own id, which exists only once setTimeout has returned; the shared
    // holder lets it read the value later.
    auto id = std::make_shared<runtime::Clock::Id>(0);
    *id = runtime::setTimeout(
        [this, id, callback = std::move(callback)] {
            // Forgotten before the callback runs, so the set holds pending timers only.
            timers_.erase(*id);
            callback();
        },
        ms);
    // Counts on setTimeout returning before the callback fires; otherwise the erase would come
    // first and a spent id would stay in the set.
    timers_.insert(*id);
}

void SaveShareAir::cancelTimers() {
    for (runtime::Clock::Id id : timers_) runtime::clearTimeout(id);
    timers_.clear();
    if (t) runtime::clearTimeout(t);
    t = 0;
}

// ---- closing

void SaveShareAir::onBack() {
    // Scene::onBackButtonTriggered releases the children first and then sends BACK, so the display
    // list is already empty here.
    if (closed_) return;
    closed_ = true;
    note("closing");
    removeEventListener(BACK, this);
    if (AppStatics::exportBD) AppStatics::exportBD->dispose();
    AppStatics::exportBD.reset();
    dropEverything();
    runtime::NativeApplication::instance().requestGarbageCollection(false);
    // Last, with the scene fully detached, because a listener may let go of the scene in response.
    dispatchEvent(SAVE_SHARE_COMPLETE);
}

// Cuts every tie to the services, timers and pop-ups; safe to repeat.
void SaveShareAir::dropEverything() {
    for (Action action : {Action::Albums, Action::Twitter, Action::Facebook, Action::Mail}) {
        stopListening(action);
    }
    roll.reset();
    // Pending actions must go with roll, which saveToAlbums uses without a null test.
    cancelTimers();
    removeBubble(p);
    removeAnnouncing();
    // Iterates by copy: set elements are const and removeBubble resets the pointer it is given.
    for (auto notice : notices_) removeBubble(notice);
    notices_.clear();
    lastNotice_.reset();
    if (grow_) {
        if (tween::Juggler* j = juggler()) j->remove(grow_.get());
        grow_.reset();
    }
}

// A borrowed pointer into AppStatics, good only until the picture is replaced or disposed; callers
// fetch it anew for each share. A disposed picture counts as none.
const raster::BitmapData* SaveShareAir::picture() const {
    const auto& bd = AppStatics::exportBD;
    return bd && !bd->disposed() ? bd.get() : nullptr;
}

void SaveShareAir::note(const std::string& what) const {
    // Silent unless logConsole is set; the mail results go to log directly and do not depend on
    // it.
    if (Constants::logConsole) log("SaveShareAir:", what);
}
