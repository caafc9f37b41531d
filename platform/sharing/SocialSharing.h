#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "device/ServiceFactory.h"
#include "mail/MailComposerBackend.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "sharing/GraphValue.h"

namespace device {

// The social-sharing service: Facebook (login, Graph requests, photo posts),
// the system share composer, the tweet sheet and the e-mail composer.
//
// Every part says whether this platform offers it; a call into a part that is
// missing is answered with that part's failure (or, for the composer, its
// cancel) like any other outcome.
//
// Outcomes come as events from the service, always on a later turn than the
// call that asked for them. Every call that asks for an outcome gets one,
// also when the user walks away from a login or a sheet: a backend gives up
// after a bounded time and reports a cancel or a failure, since the app
// waits with its buttons disabled until it hears. Failures carry the error message as a text; the
// response of a Graph request carries a GraphResponse; every other event has
// no data. Adding a listener that is already registered changes nothing.
//
// Pictures are taken as they are at the call: their pixels are shared, not
// copied, and the caller may free the bitmap as soon as the call returns.
class SocialSharing : public runtime::EventDispatcher {
  public:
    // Facebook.
    static constexpr const char* FB_DIALOG_CANCELLED = "facebook:dialogcancelled";
    static constexpr const char* FB_DIALOG_FAILED = "facebook:dialogfailed";
    static constexpr const char* FB_DIALOG_FINISHED = "facebook:dialogfinished";
    static constexpr const char* FB_LOGGED_IN = "facebook:loggedin";
    static constexpr const char* FB_LOGGED_OUT = "facebook:loggedout";
    static constexpr const char* FB_LOGIN_CANCELLED = "facebook:logincancelled";
    static constexpr const char* FB_LOGIN_FAILED = "facebook:loginfailed";
    static constexpr const char* FB_REQUEST_FAILED = "facebook:requestfailed";
    // The answer to a Graph request or a photo post (data: GraphResponse).
    static constexpr const char* FB_REQUEST_RESPONSE = "facebook:response";
    // The tweet sheet.
    static constexpr const char* TWEET_CANCELLED = "tweetsheet:cancelled";
    static constexpr const char* TWEET_FAILED = "tweetsheet:failed";
    static constexpr const char* TWEET_FINISHED = "tweetsheet:finished";
    // The e-mail composer.
    static constexpr const char* MAIL_CANCELLED = MailComposerBackend::MAIL_CANCELLED;
    static constexpr const char* MAIL_FAILED = MailComposerBackend::MAIL_FAILED;
    static constexpr const char* MAIL_SAVED = MailComposerBackend::MAIL_SAVED;
    static constexpr const char* MAIL_SENT = MailComposerBackend::MAIL_SENT;
    // The system share composer.
    static constexpr const char* SHARE_MESSAGE_SHARED = "share:messageshared";
    static constexpr const char* SHARE_CANCELLED = "share:cancelled";
    static constexpr const char* SHARE_FINISHED = "share:finished";

    // The events of each part, for listening to a whole part at once.
    static constexpr std::array<const char*, 9> FACEBOOK_EVENTS = {
        FB_DIALOG_CANCELLED, FB_DIALOG_FAILED,  FB_DIALOG_FINISHED,
        FB_LOGGED_IN,        FB_LOGGED_OUT,     FB_LOGIN_CANCELLED,
        FB_LOGIN_FAILED,     FB_REQUEST_FAILED, FB_REQUEST_RESPONSE};
    static constexpr std::array<const char*, 3> TWEET_SHEET_EVENTS = {TWEET_CANCELLED, TWEET_FAILED,
                                                                      TWEET_FINISHED};
    static constexpr std::array<const char*, 4> MAIL_EVENTS = {MAIL_CANCELLED, MAIL_FAILED,
                                                               MAIL_SAVED, MAIL_SENT};
    static constexpr std::array<const char*, 3> SHARE_EVENTS = {SHARE_MESSAGE_SHARED,
                                                                SHARE_CANCELLED, SHARE_FINISHED};

    // The services a system composer may be asked for.
    static constexpr const char* SERVICE_TWITTER = "TWITTER";
    static constexpr const char* SERVICE_FACEBOOK = "FACEBOOK";

    // The data of FB_REQUEST_RESPONSE: the answer as sent and as parsed.
    struct GraphResponse {
        std::string raw;
        GraphValue result;
    };
    // Parameters of a Graph request, sent as form or query fields.
    using GraphParams = std::map<std::string, std::string>;

    // True when any part is offered here.
    virtual bool isSupported() const = 0;

    // Facebook.
    virtual bool isFacebookSupported() const = 0;
    // `suffix` tells apart several apps on one application id; the app
    // passes an empty one.
    virtual void initFacebook(const std::string& appId, const std::string& suffix) = 0;
    virtual bool isFacebookLoggedIn() const = 0;
    // Starts a login asking for `readPermissions`, comma-separated
    // ("user_photos,friends_photos"). Answered by FB_LOGGED_IN,
    // FB_LOGIN_CANCELLED or FB_LOGIN_FAILED.
    virtual void facebookLogin(const std::string& readPermissions) = 0;
    // Sends a Graph request ("me/photos", "GET"). Answered by
    // FB_REQUEST_RESPONSE or FB_REQUEST_FAILED.
    virtual void facebookGraphRequest(const std::string& path, const std::string& method = "GET",
                                      const GraphParams& params = {}) = 0;
    // Posts the picture with `message` to the user's photos. Answered by
    // FB_REQUEST_RESPONSE (the new photo's ids) or FB_REQUEST_FAILED.
    virtual void facebookPostPhoto(const std::string& message,
                                   const raster::BitmapData& picture) = 0;

    // The system share composer for SERVICE_TWITTER or SERVICE_FACEBOOK.
    // Answered by SHARE_CANCELLED or SHARE_FINISHED, possibly after
    // SHARE_MESSAGE_SHARED.
    virtual bool isComposerAvailable(const std::string& service) const = 0;
    virtual void showComposer(const std::string& service, const std::string& text,
                              const raster::BitmapData& picture) = 0;

    // The tweet sheet. Supported: it can be opened here at all; available: it
    // can post a picture now. Answered by TWEET_CANCELLED, TWEET_FAILED or
    // TWEET_FINISHED.
    virtual bool isTweetSheetSupported() const = 0;
    virtual bool isTweetSheetAvailable() const = 0;
    virtual void showTweetSheet(const std::string& text, const raster::BitmapData& picture) = 0;
    virtual void showTweetSheet(const std::string& text) = 0;

    // The e-mail composer. `recipients` is one text, shown in the address
    // field as it is. Answered by MAIL_CANCELLED, MAIL_FAILED, MAIL_SAVED or
    // MAIL_SENT.
    virtual bool isMailSupported() const = 0;
    virtual void showMailComposer(const std::string& subject, const std::string& recipients,
                                  const std::string& body, bool isHtml,
                                  const raster::BitmapData& attachment) = 0;

    // The one service of the run: the object alive now, or a new one when
    // nobody holds one. Made on the desktop from the backends of each part
    // (DesktopSocialSharing), unless tests installed their own through
    // Factory.
    using Factory = ServiceFactory<SocialSharing>;
    static std::shared_ptr<SocialSharing> getInstance();
};

}  // namespace device
