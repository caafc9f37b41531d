/*
 * Obtains an access token for posting, from a kept refresh token when there is one and through a
 * browser login otherwise. authorize() reads the token from the secret store; refresh() trades it
 * in, and a token the service refuses is removed before login() takes over. New tokens pass
 * through keep(), and every outcome leaves through finish(). Each asynchronous step remembers
 * attempt_ and does nothing if the number has moved on, which is how cancel() and a newer
 * authorize() silence older steps.
 */
#include "device/TweetAuth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include "device/SecretStore.h"
#include "device/TweetClient.h"
#include "runtime/Clock.h"

namespace device {

namespace {

constexpr qint64 MAX_TOKEN_ANSWER = 64 * 1024;

}  // namespace

// Holding the store for the object's whole life matters where secrets are kept in memory only:
// they go with the store's last holder.
TweetAuth::TweetAuth(BrowserLogin::Settings login)
    : settings_(std::move(login)), store_(SecretStore::getInstance()) {
    network_.setTransferTimeout(settings_.requestTimeoutMs);
    // A redirect comes back as an ordinary answer with a status other than 200 and fails, so the
    // refresh token is not sent on to another address.
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TweetAuth::~TweetAuth() {
    cancel();
}

void TweetAuth::cancel() {
    ++attempt_;
    done_ = nullptr;
    browser_.cancel();
    // abort() emits finished at once, so the reply is first taken out of refreshing_ and
    // disconnected. The pending callback was dropped above: a cancelled authorization reports
    // nothing.
    if (QNetworkReply* reply = std::exchange(refreshing_, nullptr)) {
        reply->disconnect(&context_);
        reply->abort();
        reply->deleteLater();
    }
}

void TweetAuth::authorize(Done done) {
    cancel();
    done_ = std::move(done);
    const auto attempt = attempt_;
    store_->read(REFRESH_TOKEN_KEY, [this, attempt, alive = std::weak_ptr<bool>(alive_)](
                                        std::optional<std::string> token) {
        // The alive check has to come first, because attempt_ can be read only while this object
        // exists.
        if (!alive.lock() || attempt != attempt_) return;
        if (token && !token->empty()) return refresh(*token);
        login();
    });
}

void TweetAuth::refresh(const std::string& refreshToken) {
    const std::string refused = BrowserLogin::refusedAddress(
        "the token address", settings_.tokenUrl, settings_.allowPlainLoopback);
    if (!refused.empty()) {
        return finish({Result::Failed, "Twitter is not set up correctly in this build.", {}});
    }
    QNetworkRequest request(QUrl(QString::fromStdString(settings_.tokenUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(settings_.requestTimeoutMs);
    // QUrlQuery leaves a '+' as it is, and a form decoder reads that as a space. A token a+b
    // therefore goes out as a%2Bb.
    QUrlQuery form;
    form.addQueryItem("grant_type", "refresh_token");
    form.addQueryItem("refresh_token", QString::fromStdString(refreshToken));
    form.addQueryItem("client_id", QString::fromStdString(settings_.clientId));
    // Form encoding of every reserved character, '+' included.
    const QByteArray body = form.toString(QUrl::FullyEncoded).replace("+", "%2B").toUtf8();
    refreshing_ = network_.post(request, body);
    // The transfer timeout starts over whenever data moves, so a reply that trickles in could
    // outlast it. This limit covers the whole request; its abort arrives in refreshed() as a
    // cancelled operation and is reported as no answer in time.
    QTimer::singleShot(TweetClient::WHOLE_REQUEST_FACTOR * settings_.requestTimeoutMs, refreshing_,
                       [reply = refreshing_] { reply->abort(); });
    QObject::connect(refreshing_, &QNetworkReply::finished, &context_,
                     [this, reply = refreshing_] { refreshed(reply); });
}

void TweetAuth::refreshed(QNetworkReply* reply) {
    if (reply != refreshing_) return;
    refreshing_ = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Reads at most 65,537 bytes, one more than allowed, so that an oversized answer shows in the
    // size check below without being read whole. An aborted reply is closed and yields an empty
    // body.
    const QByteArray body = reply->isOpen() ? reply->read(MAX_TOKEN_ANSWER + 1) : QByteArray();
    // Checked before the general error test, because Qt reports these statuses as errors too and
    // the login would never be reached.
    if (status == 400 || status == 401) {
        // The refresh token was revoked, expired or used up: a new login.
        const auto attempt = attempt_;
        store_->remove(REFRESH_TOKEN_KEY,
                       [this, attempt, alive = std::weak_ptr<bool>(alive_)](bool) {
                           if (alive.lock() && attempt == attempt_) login();
                       });
        return;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError) {
        return finish(
            {Result::Failed, "Twitter did not answer in time. Please try again later.", {}});
    }
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        return finish({Result::Failed,
                       "Twitter could not be reached for the sign-in. Please try again later.",
                       {}});
    }
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    BrowserLogin::Tokens tokens;
    tokens.accessToken = json.value("access_token").toString().toStdString();
    tokens.refreshToken = json.value("refresh_token").toString().toStdString();
    if (body.size() > MAX_TOKEN_ANSWER || tokens.accessToken.empty()) {
        return finish({Result::Failed, "Twitter's sign-in answer could not be read.", {}});
    }
    keep(tokens);
}

void TweetAuth::login() {
    const auto attempt = attempt_;
    browser_.start(settings_, [this, attempt](BrowserLogin::Outcome outcome) {
        if (attempt != attempt_) return;
        switch (outcome.result) {
            case BrowserLogin::Result::LoggedIn:
                return keep(outcome.tokens);
            case BrowserLogin::Result::Cancelled:
                return finish({Result::Cancelled,
                               "The sign-in to Twitter was not completed, so nothing was posted.",
                               {}});
            case BrowserLogin::Result::Failed:
                return finish(
                    {Result::Failed, "The sign-in to Twitter failed, so nothing was posted.", {}});
        }
    });
}

void TweetAuth::keep(const BrowserLogin::Tokens& tokens) {
    // Without a new refresh token there is nothing to write, and the store is left as it is.
    if (tokens.refreshToken.empty()) {
        return finish({Result::Authorized, {}, tokens.accessToken});
    }
    // The post waits until the new refresh token is kept: the one traded in
    // is no longer valid at the service.
    const auto attempt = attempt_;
    store_->write(
        REFRESH_TOKEN_KEY, tokens.refreshToken,
        [this, attempt, alive = std::weak_ptr<bool>(alive_), access = tokens.accessToken](bool) {
            // The flag is ignored: a token held in memory for this run is enough to go on.
            if (alive.lock() && attempt == attempt_) {
                finish({Result::Authorized, {}, access});
            }
        });
}

// Raising attempt_ closes the attempt, so a late answer to it is dropped. The callback runs on a
// later turn, and a cancel() or authorize() before then discards it.
void TweetAuth::finish(Outcome outcome) {
    Done done = std::exchange(done_, nullptr);
    const auto attempt = ++attempt_;
    runtime::callLater(
        [this, attempt, alive = std::weak_ptr<bool>(alive_), done, outcome = std::move(outcome)] {
            if (alive.lock() && attempt == attempt_ && done) done(outcome);
        });
}

}  // namespace device
