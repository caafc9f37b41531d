#pragma once

#include <memory>
#include <string>

#include "mail/MailComposerBackend.h"
#include "sharing/FacebookBackend.h"
#include "sharing/ShareComposerBackend.h"
#include "sharing/SocialSharing.h"
#include "sharing/TweetSheetBackend.h"

namespace device {

// The social-sharing service put together from one backend per part. A part
// whose backend is missing or unsupported is reported unsupported, and a call
// into it is answered on a later turn with the part's failure (the composer:
// its cancel), so a caller waiting for an outcome always gets one. The
// backends' events are passed on from the service unchanged.
class DesktopSocialSharing : public SocialSharing {
  public:
    struct Backends {
        std::unique_ptr<FacebookBackend> facebook;
        std::unique_ptr<ShareComposerBackend> composer;
        std::unique_ptr<TweetSheetBackend> tweetSheet;
        std::unique_ptr<MailComposerBackend> mail;
    };

    // Each part from its own factory.
    DesktopSocialSharing();
    explicit DesktopSocialSharing(Backends backends);
    ~DesktopSocialSharing() override;

    bool isSupported() const override;

    bool isFacebookSupported() const override { return facebook() != nullptr; }
    void initFacebook(const std::string& appId, const std::string& suffix) override;
    bool isFacebookLoggedIn() const override;
    void facebookLogin(const std::string& readPermissions) override;
    void facebookGraphRequest(const std::string& path, const std::string& method,
                              const GraphParams& params) override;
    void facebookPostPhoto(const std::string& message, const raster::BitmapData& picture) override;

    bool isComposerAvailable(const std::string& service) const override;
    void showComposer(const std::string& service, const std::string& text,
                      const raster::BitmapData& picture) override;

    bool isTweetSheetSupported() const override { return tweetSheet() != nullptr; }
    bool isTweetSheetAvailable() const override;
    void showTweetSheet(const std::string& text, const raster::BitmapData& picture) override;
    void showTweetSheet(const std::string& text) override;

    bool isMailSupported() const override { return mail() != nullptr; }
    void showMailComposer(const std::string& subject, const std::string& recipients,
                          const std::string& body, bool isHtml,
                          const raster::BitmapData& attachment) override;

  private:
    // The part's backend when it is there and supported, else null.
    FacebookBackend* facebook() const;
    TweetSheetBackend* tweetSheet() const;
    MailComposerBackend* mail() const;

    template <typename Events>
    void passOn(runtime::EventDispatcher* backend, const Events& events);
    // Sends `type` on a later turn, with `error` as its data when not empty.
    void answerLater(const char* type, std::string error = {});

    Backends parts_;
};

}  // namespace device
