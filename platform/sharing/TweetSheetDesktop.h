#pragma once

#include <QImage>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "sharing/TweetAuth.h"
#include "sharing/TweetClient.h"
#include "sharing/TweetSheet.h"
#include "sharing/TweetSheetBackend.h"

namespace device {

// The tweet sheet of the desktop: a TweetSheet over the app's window that,
// on Post, signs in (TweetAuth), uploads the picture and creates the post
// through Twitter's HTTP API v2 (TweetClient).
//
// A post the service accepted closes the sheet with TWEET_FINISHED. Anything
// else that goes wrong (a login declined or failed, a refused upload or
// post, no answer in time) shows its reason in the sheet, which keeps the
// text for another try; closing it then is TWEET_FAILED with that reason,
// closing it before any failure TWEET_CANCELLED. The event always comes
// once the sheet is gone. Cancel is possible until the post itself is sent,
// during the upload of the picture too, which it stops: from then on the
// post may be made, so the sheet waits for the service's answer, which
// every request's time-out bounds.
class TweetSheetDesktop : public TweetSheetBackend {
  public:
    struct Settings {
        std::string clientId;
        std::string authorizationUrl;
        std::string tokenUrl;
        // The API's address with its version.
        std::string apiUrl;
        int requestTimeoutMs = 30000;
        // How long the user may take to sign in in the browser.
        int answerTimeoutMs = 5 * 60 * 1000;
    };

    // What the login asks for: reading and writing posts and reading the
    // user (posting needs all three), uploading media, and a refresh token.
    static const std::vector<std::string>& scopes();
    // The settings of this build.
    static Settings buildSettings();

    explicit TweetSheetDesktop(Settings settings);
    ~TweetSheetDesktop() override;

    // Both need a client id and a widget application to show the sheet in.
    bool isSupported() const override;
    bool isAvailable() const override;
    void show(const std::string& text, const raster::BitmapData& picture) override;
    void show(const std::string& text) override;

    // The sheet open now, or null.
    TweetSheet* sheet() const { return sheet_; }

  private:
    void open(const std::string& text, const QImage& picture);
    void post();
    void authorized(const TweetAuth::Outcome& outcome);
    void publish(const std::string& accessToken, const std::string& mediaId);
    // The attempt failed: the sheet says why and waits for the user.
    void failed(const std::string& reason);
    void cancel();
    // Closes the sheet and sends `type` on a later turn.
    void finish(const char* type, const std::string& message = {});
    void answerLater(const char* type, const std::string& message);
    void closeSheet();

    Settings settings_;
    TweetAuth auth_;
    TweetClient client_;
    QPointer<TweetSheet> sheet_;
    QImage picture_;
    // Why the last attempt failed; empty while none has.
    std::string failure_;
};

}  // namespace device
