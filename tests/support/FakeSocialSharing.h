#pragma once

// A social-sharing service for tests: every part can be switched on or off,
// every call is recorded, and the test sends whatever outcome it wants with
// send() or the helpers below. Installed for the lifetime of a
// FakeSocialSharingScope.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sharing/SocialSharing.h"

namespace testing_support {

class FakeSocialSharing : public device::SocialSharing {
  public:
    struct Call {
        // "initFacebook", "facebookLogin", "facebookGraphRequest",
        // "facebookPostPhoto", "showComposer", "showTweetSheet",
        // "showTweetSheetText" or "showMailComposer".
        std::string name;
        // The text arguments in order (for the mail: subject, recipients,
        // body; for the composer: service, text; for a request: path,
        // method).
        std::vector<std::string> texts;
        GraphParams params;
        bool isHtml = false;
        // The picture handed over (its pixels are shared, not copied), or
        // null when the call took none.
        const raster::BitmapData* picture = nullptr;
        int pictureWidth = 0, pictureHeight = 0;
    };

    bool isSupported() const override { return supported; }
    bool isFacebookSupported() const override { return facebookSupported; }
    void initFacebook(const std::string& appId, const std::string& suffix) override {
        record("initFacebook", {appId, suffix});
    }
    bool isFacebookLoggedIn() const override { return loggedIn; }
    void facebookLogin(const std::string& readPermissions) override {
        record("facebookLogin", {readPermissions});
    }
    void facebookGraphRequest(const std::string& path, const std::string& method,
                              const GraphParams& params) override {
        record("facebookGraphRequest", {path, method}).params = params;
    }
    void facebookPostPhoto(const std::string& message, const raster::BitmapData& picture) override {
        record("facebookPostPhoto", {message}, &picture);
    }
    bool isComposerAvailable(const std::string& service) const override {
        return (service == SERVICE_TWITTER && twitterComposer) ||
               (service == SERVICE_FACEBOOK && facebookComposer);
    }
    void showComposer(const std::string& service, const std::string& text,
                      const raster::BitmapData& picture) override {
        record("showComposer", {service, text}, &picture);
    }
    bool isTweetSheetSupported() const override { return tweetSheetSupported; }
    bool isTweetSheetAvailable() const override { return tweetSheetAvailable; }
    void showTweetSheet(const std::string& text, const raster::BitmapData& picture) override {
        record("showTweetSheet", {text}, &picture);
    }
    void showTweetSheet(const std::string& text) override { record("showTweetSheetText", {text}); }
    bool isMailSupported() const override { return mailSupported; }
    void showMailComposer(const std::string& subject, const std::string& recipients,
                          const std::string& body, bool isHtml,
                          const raster::BitmapData& attachment) override {
        record("showMailComposer", {subject, recipients, body}, &attachment).isHtml = isHtml;
    }

    // Outcomes, sent at once from the service.
    void send(const std::string& type) { dispatchEvent(type); }
    void fail(const std::string& type, const std::string& error) { dispatchEvent(type, error); }
    void respond(const std::string& raw) {
        dispatchEvent(FB_REQUEST_RESPONSE, GraphResponse{raw, device::GraphValue::parse(raw)});
    }

    // The names of the calls, in order.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const Call& call : calls) names.push_back(call.name);
        return names;
    }
    // Whether anyone listens for `type`.
    bool listens(const std::string& type) const { return hasEventListener(type); }

    bool supported = true;
    bool facebookSupported = true;
    bool loggedIn = false;
    bool twitterComposer = false;
    bool facebookComposer = false;
    bool tweetSheetSupported = true;
    bool tweetSheetAvailable = true;
    bool mailSupported = true;
    std::vector<Call> calls;

  private:
    Call& record(std::string name, std::vector<std::string> texts,
                 const raster::BitmapData* picture = nullptr) {
        Call call;
        call.name = std::move(name);
        call.texts = std::move(texts);
        call.picture = picture;
        if (picture) {
            call.pictureWidth = picture->width();
            call.pictureHeight = picture->height();
        }
        calls.push_back(std::move(call));
        return calls.back();
    }
};

// Installs a fake as the service of the run for its lifetime, made at once
// and held here, so that a test can set it up before anything asks for the
// service and every user gets this one.
struct FakeSocialSharingScope {
    FakeSocialSharing* fake = nullptr;
    device::SocialSharing::Factory::Scope scope{[this] {
        auto made = std::make_unique<FakeSocialSharing>();
        fake = made.get();
        return made;
    }};
    std::shared_ptr<device::SocialSharing> held = [this] {
        auto service = device::SocialSharing::getInstance();
        if (!fake) throw std::logic_error("FakeSocialSharingScope: another service is still alive");
        return service;
    }();
};

}  // namespace testing_support
