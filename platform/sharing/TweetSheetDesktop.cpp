/*
 * Carries a post from the open sheet to its final event. Post starts the sign-in, then the picture
 * upload if there is a picture, then the creation of the post, each step begun by the answer to
 * the one before. A failure returns to the sheet for another try, while success and cancel go
 * through finish, which closes the sheet and sends the event on a later turn. A null sheet_ means
 * no post is wanted any more, and the steps then return at once.
 */
#include "sharing/TweetSheetDesktop.h"

#include <QApplication>

#include "BuildSettings.h"
#include "device/ModalOverApp.h"
#include "runtime/Clock.h"
#include "sharing/SocialSharing.h"

namespace device {

namespace {

BrowserLogin::Settings loginSettings(const TweetSheetDesktop::Settings& settings) {
    BrowserLogin::Settings login;
    login.authorizationUrl = settings.authorizationUrl;
    login.tokenUrl = settings.tokenUrl;
    login.clientId = settings.clientId;
    login.scopes = TweetSheetDesktop::scopes();
    login.answerTimeoutMs = settings.answerTimeoutMs;
    login.requestTimeoutMs = settings.requestTimeoutMs;
    login.serviceName = "Twitter";
    return login;
}

}  // namespace

const std::vector<std::string>& TweetSheetDesktop::scopes() {
    static const std::vector<std::string> scopes = {"tweet.read", "tweet.write", "users.read",
                                                    "media.write", "offline.access"};
    return scopes;
}

TweetSheetDesktop::Settings TweetSheetDesktop::buildSettings() {
    Settings settings;
    settings.clientId = settings::TWITTER_CLIENT_ID;
    settings.authorizationUrl = settings::TWITTER_AUTHORIZATION_URL;
    settings.tokenUrl = settings::TWITTER_TOKEN_URL;
    settings.apiUrl = settings::TWITTER_API_URL;
    return settings;
}

// settings_ is declared before auth_ and client_, so it is already filled when they are built from
// it; the moved-from parameter must not be read here.
TweetSheetDesktop::TweetSheetDesktop(Settings settings)
    : settings_(std::move(settings)),
      auth_(loginSettings(settings_)),
      client_({settings_.apiUrl, settings_.requestTimeoutMs}) {}

TweetSheetDesktop::~TweetSheetDesktop() {
    // The callbacks given to both capture this, so they are called off before the members go.
    auth_.cancel();
    client_.cancel();
    closeSheet();
}

bool TweetSheetDesktop::isSupported() const {
    // Widgets need a QApplication; with a plainer application object, or none yet, the cast gives
    // null.
    return !settings_.clientId.empty() &&
           qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool TweetSheetDesktop::isAvailable() const {
    return isSupported();
}

void TweetSheetDesktop::show(const std::string& text, const raster::BitmapData& picture) {
    if (picture.disposed())
        return answerLater(SocialSharing::TWEET_FAILED, "There is no picture to post.");
    open(text, picture.image());
}

void TweetSheetDesktop::show(const std::string& text) {
    open(text, QImage());
}

void TweetSheetDesktop::open(const std::string& text, const QImage& picture) {
    if (!isSupported())
        return answerLater(SocialSharing::TWEET_FAILED, "Twitter is not available here.");
    // One sheet at a time: the one open keeps its post.
    if (sheet_)
        return answerLater(SocialSharing::TWEET_FAILED,
                           "A post to Twitter is already being written.");
    // Shared pixels, not a copy: the caller may free its bitmap at once.
    picture_ = picture;
    // sheet_ is a QPointer and turns null by itself if the dialog is destroyed elsewhere, which
    // lets a later show open a new one.
    sheet_ = new TweetSheet(QString::fromStdString(text), picture_);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->onPost = [this] { post(); };
    sheet_->onCancel = [this] { cancel(); };
    failure_.clear();
    ModalOverApp::open(sheet_);
}

void TweetSheetDesktop::post() {
    if (!sheet_) return;
    // A new try forgets the last failure, so a cancel during it is reported as TWEET_CANCELLED.
    failure_.clear();
    sheet_->setBusy("Signing in to Twitter… Please finish the sign-in in your browser.", true);
    auth_.authorize([this](TweetAuth::Outcome outcome) { authorized(outcome); });
}

void TweetSheetDesktop::authorized(const TweetAuth::Outcome& outcome) {
    if (!sheet_) return;
    if (outcome.result != TweetAuth::Result::Authorized) return failed(outcome.message);
    // Copied for the upload's callback, which may run after this outcome is gone.
    const std::string token = outcome.accessToken;
    if (picture_.isNull()) return publish(token, {});
    // Nothing is posted before the picture is in: the upload may be stopped.
    sheet_->setBusy("Sending the picture to Twitter…", true);
    client_.uploadPicture(token, picture_, [this, token](TweetClient::Result media) {
        if (!media.ok) return failed(media.message);
        publish(token, media.id);
    });
}

void TweetSheetDesktop::publish(const std::string& accessToken, const std::string& mediaId) {
    if (!sheet_) return;
    sheet_->setBusy("Posting on Twitter…", false);
    // The text is read only now, but the editor has been read-only since Post was pressed, so it
    // is what the user saw then.
    client_.createPost(accessToken, sheet_->text().toStdString(), mediaId,
                       [this](TweetClient::Result result) {
                           if (!result.ok) return failed(result.message);
                           finish(SocialSharing::TWEET_FINISHED);
                       });
}

void TweetSheetDesktop::failed(const std::string& reason) {
    // Kept beyond the display in the sheet: cancel chooses its event by whether this is empty.
    failure_ = reason;
    if (sheet_) sheet_->setFailed(QString::fromStdString(reason));
}

void TweetSheetDesktop::cancel() {
    auth_.cancel();
    client_.cancel();
    if (failure_.empty()) return finish(SocialSharing::TWEET_CANCELLED);
    // finish closes the sheet, and that clears failure_ before the message is used; passing
    // failure_ by reference would send an empty reason.
    const std::string reason = failure_;
    finish(SocialSharing::TWEET_FAILED, reason);
}

void TweetSheetDesktop::finish(const char* type, const std::string& message) {
    closeSheet();
    answerLater(type, message);
}

void TweetSheetDesktop::closeSheet() {
    picture_ = QImage();
    failure_.clear();
    if (TweetSheet* sheet = sheet_) {
        sheet_ = nullptr;
        // The dialog lives on until its deferred deletion, so its handlers are dropped to keep it
        // from calling back in here.
        sheet->onPost = nullptr;
        sheet->onCancel = nullptr;
        // Hidden at once, not closed: closing asks the sheet to reject, which
        // it refuses while a post is under way.
        sheet->hide();
        // Often reached from the sheet's own Cancel click, so deleting it directly would destroy
        // an object whose code is still running.
        sheet->deleteLater();
    }
}

void TweetSheetDesktop::answerLater(const char* type, const std::string& message) {
    const auto alive = aliveToken();
    runtime::callLater([this, alive, type, message] {
        // Tested before this is touched, as the backend may have been destroyed while the call
        // waited.
        if (!*alive) return;
        if (message.empty()) {
            dispatchEvent(type);
        } else {
            dispatchEvent(type, message);
        }
    });
}

}  // namespace device
