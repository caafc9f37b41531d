/*
 * Joins four separate backends into one sharing service. Calls go to the backend in charge if it
 * is present and supported; otherwise a failure or cancel event is posted for a later turn. Events
 * travel the other way: listeners set up in the constructor send each backend event out again from
 * the service. The destructor takes those listeners off before the backends go.
 */
#include "sharing/DesktopSocialSharing.h"

#include "runtime/Clock.h"

namespace device {

DesktopSocialSharing::DesktopSocialSharing()
    : DesktopSocialSharing(Backends{FacebookBackend::create(), ShareComposerBackend::create(),
                                    TweetSheetBackend::create(), MailComposerBackend::create()}) {}

// Any backend may be null, which lets a caller supply just some of the parts. The listeners are
// added after the move, on the backends that parts_ now owns.
DesktopSocialSharing::DesktopSocialSharing(Backends backends) : parts_(std::move(backends)) {
    passOn(parts_.facebook.get(), FACEBOOK_EVENTS);
    passOn(parts_.composer.get(), SHARE_EVENTS);
    passOn(parts_.tweetSheet.get(), TWEET_SHEET_EVENTS);
    passOn(parts_.mail.get(), MAIL_EVENTS);
}

// The listeners hold a plain `this`. parts_ is destroyed after this body, so without the removal
// an event sent by a backend during its own destruction would reach a service that is already
// partly gone.
DesktopSocialSharing::~DesktopSocialSharing() {
    for (runtime::EventDispatcher* backend :
         {static_cast<runtime::EventDispatcher*>(parts_.facebook.get()),
          static_cast<runtime::EventDispatcher*>(parts_.composer.get()),
          static_cast<runtime::EventDispatcher*>(parts_.tweetSheet.get()),
          static_cast<runtime::EventDispatcher*>(parts_.mail.get())}) {
        if (backend) backend->removeEventListeners();
    }
}

// Sends each listed event type on with its data; a type missing from the list does not get
// through. The lambda keeps the pointer to the type's name, not a copy, so the lists must hold
// texts that last as long as the listeners.
template <typename Events>
void DesktopSocialSharing::passOn(runtime::EventDispatcher* backend, const Events& events) {
    if (!backend) return;
    for (const char* type : events) {
        backend->addEventListener(type, this,
                                  [this, type](runtime::Event& e) { dispatchEvent(type, e.data); });
    }
}

// Posting the event lets the caller's function return before its listener hears the answer. The
// error is copied into the posted call, but `type` is kept as a pointer and must outlive it.
void DesktopSocialSharing::answerLater(const char* type, std::string error) {
    const auto alive = aliveToken();
    runtime::callLater([this, alive, type, error] {
        // The service may have been destroyed before the posted call runs.
        if (!*alive) return;
        if (error.empty()) {
            dispatchEvent(type);
        } else {
            dispatchEvent(type, error);
        }
    });
}

bool DesktopSocialSharing::isSupported() const {
    // The composer has no support check of its own here, so it counts as soon as it is available
    // for one of these two services.
    return isFacebookSupported() || isTweetSheetSupported() || isMailSupported() ||
           isComposerAvailable(SERVICE_TWITTER) || isComposerAvailable(SERVICE_FACEBOOK);
}

// Asks the backend anew at each call, so a change in its support takes effect at once. The pointer
// stays owned by parts_.
FacebookBackend* DesktopSocialSharing::facebook() const {
    return parts_.facebook && parts_.facebook->isSupported() ? parts_.facebook.get() : nullptr;
}

TweetSheetBackend* DesktopSocialSharing::tweetSheet() const {
    return parts_.tweetSheet && parts_.tweetSheet->isSupported() ? parts_.tweetSheet.get()
                                                                 : nullptr;
}

MailComposerBackend* DesktopSocialSharing::mail() const {
    return parts_.mail && parts_.mail->isSupported() ? parts_.mail.get() : nullptr;
}

void DesktopSocialSharing::initFacebook(const std::string& appId, const std::string& suffix) {
    // Without a supported backend this does nothing and sends no event, unlike the login and the
    // requests.
    if (auto* part = facebook()) part->init(appId, suffix);
}

bool DesktopSocialSharing::isFacebookLoggedIn() const {
    const auto* part = facebook();
    return part && part->isLoggedIn();
}

void DesktopSocialSharing::facebookLogin(const std::string& readPermissions) {
    if (auto* part = facebook()) return part->login(readPermissions);
    answerLater(FB_LOGIN_FAILED, "Facebook is not supported here");
}

void DesktopSocialSharing::facebookGraphRequest(const std::string& path, const std::string& method,
                                                const GraphParams& params) {
    if (auto* part = facebook()) return part->graphRequest(path, method, params);
    // Graph requests and photo posts share this failure event, so a listener cannot tell the two
    // apart by its type.
    answerLater(FB_REQUEST_FAILED, "Facebook is not supported here");
}

void DesktopSocialSharing::facebookPostPhoto(const std::string& message,
                                             const raster::BitmapData& picture) {
    if (auto* part = facebook()) return part->postPhoto(message, picture);
    answerLater(FB_REQUEST_FAILED, "Facebook is not supported here");
}

bool DesktopSocialSharing::isComposerAvailable(const std::string& service) const {
    return parts_.composer && parts_.composer->isAvailable(service);
}

void DesktopSocialSharing::showComposer(const std::string& service, const std::string& text,
                                        const raster::BitmapData& picture) {
    // Availability is asked per service, so the composer can open for one and answer with a cancel
    // for the other.
    if (isComposerAvailable(service)) return parts_.composer->show(service, text, picture);
    // The share events have no failure: nothing was shared.
    answerLater(SHARE_CANCELLED);
}

bool DesktopSocialSharing::isTweetSheetAvailable() const {
    // Two separate questions: tweetSheet() covers presence and support, and the backend then says
    // whether the sheet is available.
    const auto* part = tweetSheet();
    return part && part->isAvailable();
}

void DesktopSocialSharing::showTweetSheet(const std::string& text,
                                          const raster::BitmapData& picture) {
    // Checks support but not availability; a supported sheet that is not available still gets the
    // call, and the outcome is then up to the backend.
    if (auto* part = tweetSheet()) return part->show(text, picture);
    answerLater(TWEET_FAILED, "The tweet sheet is not supported here");
}

void DesktopSocialSharing::showTweetSheet(const std::string& text) {
    if (auto* part = tweetSheet()) return part->show(text);
    answerLater(TWEET_FAILED, "The tweet sheet is not supported here");
}

void DesktopSocialSharing::showMailComposer(const std::string& subject,
                                            const std::string& recipients, const std::string& body,
                                            bool isHtml, const raster::BitmapData& attachment) {
    if (auto* part = mail()) return part->show(subject, recipients, body, isHtml, attachment);
    answerLater(MAIL_FAILED, "The mail composer is not supported here");
}

}  // namespace device
