/*
 * Signs a user in through the web browser with OAuth 2's authorization code flow and PKCE. An
 * attempt listens on a loopback port, sends the browser to the service, checks the answer that
 * comes back there, lets Qt's flow trade the code for tokens and reads that reply itself. Every
 * ending passes through finish(), which lets only the first one out. start() hands that outcome to
 * the caller on a later turn and drops it if the login was cancelled, restarted or destroyed
 * meanwhile. Listener, network and timers all need a running event loop.
 */
#include "device/BrowserLogin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include "device/QtText.h"
#include "runtime/Clock.h"

namespace device {

namespace {

// One slot for the whole process, empty until a BrowserScope fills it; empty means the system's
// browser.
BrowserLogin::Browser& installedBrowser() {
    static BrowserLogin::Browser browser;
    return browser;
}

bool openInBrowser(const std::string& url) {
    if (const auto& browser = installedBrowser()) return browser(url);
    return QDesktopServices::openUrl(QUrl(qs(url)));
}

// The URL alphabet without padding has no '+', '/' or '=', so the text needs no escaping in a
// query, and PKCE asks for this form.
std::string base64url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string randomText(int bytes) {
    QByteArray random(bytes, Qt::Uninitialized);
    // The system generator draws on the operating system's secure randomness, which the state and
    // the verifier need because nobody may guess them.
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return base64url(random);
}

// The text of a failed token answer: RFC 6749's error and description, or the
// message of a Graph-style error object.
std::string serviceError(const QByteArray& body) {
    // A body that is not JSON gives an empty object and so an empty text, which the caller leaves
    // out. An error "invalid_grant" with the description "expired" gives "invalid_grant: expired".
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    const QJsonValue error = json.value("error");
    if (error.isObject()) return error.toObject().value("message").toString().toStdString();
    std::string text = error.toString().toStdString();
    const QString description = json.value("error_description").toString();
    if (!description.isEmpty()) text += (text.empty() ? "" : ": ") + description.toStdString();
    return text;
}

// The loopback listener of Qt Network Authorization, which also hands over
// the token endpoint's reply, so that every way it can fail is seen.
class LoopbackListener : public QOAuthHttpServerReplyHandler {
  public:
    using QOAuthHttpServerReplyHandler::QOAuthHttpServerReplyHandler;
    std::function<void(QNetworkReply*)> onTokenReply;
    // The base class's handling is not called, so the flow never sees the tokens: the attempt
    // alone reads the reply, including the failed ones.
    void networkReplyFinished(QNetworkReply* reply) override {
        if (onTokenReply) onTokenReply(reply);
    }
};

// Largest token answer read.
constexpr qint64 MAX_TOKEN_ANSWER = 64 * 1024;

}  // namespace

// One login from the address checks to its outcome. It works on the event loop after begin()
// returns, and destroying it stops it without an outcome.
class BrowserLogin::Attempt {
  public:
    Attempt(const Settings& settings, std::function<void(Outcome)> finish)
        : settings_(settings), finish_(std::move(finish)) {}

    ~Attempt() {
        // Replies that the network ends on its way out are no outcome.
        ended_ = true;
        if (listener_) listener_->close();
    }

    void begin() {
        for (const std::string& refused :
             {refusedAddress("the authorization address", settings_.authorizationUrl,
                             settings_.allowPlainLoopback),
              refusedAddress("the token address", settings_.tokenUrl,
                             settings_.allowPlainLoopback)}) {
            // A failure inside begin() reaches finish_ at once, but start() postpones the rest, so
            // the attempt is not destroyed while this method still runs.
            if (!refused.empty()) return fail(refused);
        }
        const QUrl authorization(qs(settings_.authorizationUrl));
        const QUrl token(qs(settings_.tokenUrl));
        if (settings_.clientId.empty()) return fail("no client id");

        // Bound to the loopback address only, so other machines cannot reach it. Port 0 would let
        // the system pick a free one.
        listener_ = std::make_unique<LoopbackListener>(
            QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(settings_.loopbackPort));
        if (!listener_->isListening()) return fail("no loopback port to listen on");
        listener_->setCallbackPath("callback");
        listener_->setCallbackText(qs(answerPage(settings_.serviceName, false)));
        listener_->onTokenReply = [this](QNetworkReply* reply) { tokenReply(reply); };
        // Ahead of the flow's own handler, which drops a wrong state silently.
        QObject::connect(listener_.get(), &QAbstractOAuthReplyHandler::callbackReceived, &context_,
                         [this](const QVariantMap& values) { answer(values); });

        network_.setTransferTimeout(settings_.requestTimeoutMs);
        flow_ = std::make_unique<QOAuth2AuthorizationCodeFlow>(&network_);
        flow_->setAuthorizationUrl(authorization);
        flow_->setAccessTokenUrl(token);
        flow_->setClientIdentifier(qs(settings_.clientId));
        QStringList scopes;
        for (const auto& scope : settings_.scopes) scopes << qs(scope);
        flow_->setScope(scopes.join(qs(settings_.scopeSeparator)));
        flow_->setReplyHandler(listener_.get());
        // 24 random bytes make 32 characters. The copy kept here is what answer() compares with
        // the browser's.
        state_ = randomText(24);
        flow_->setState(qs(state_));
        verifier_ = makeVerifier();
        flow_->setModifyParametersFunction(
            [this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
                addParameters(stage, *parameters);
            });
        // Has to be connected before grant() below, which emits this signal with the finished
        // address.
        QObject::connect(flow_.get(), &QAbstractOAuth::authorizeWithBrowser, &context_,
                         [this](const QUrl& url) {
                             if (!openInBrowser(url.toString(QUrl::FullyEncoded).toStdString())) {
                                 fail("no browser could be opened");
                             }
                         });

        answerTimer_.setSingleShot(true);
        // Closing the browser page sends nothing to the app, so silence ends as Cancelled, not as
        // Failed.
        QObject::connect(&answerTimer_, &QTimer::timeout, &context_,
                         [this] { end(Result::Cancelled, "no answer from the browser in time"); });
        answerTimer_.start(settings_.answerTimeoutMs);
        flow_->grant();
    }

  private:
    void addParameters(QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>& parameters) {
        const auto set = [&parameters](const std::string& key, const std::string& value) {
            // The map may hold several values for one key, and insert() alone would add a second
            // beside the flow's own; removing first leaves exactly one.
            parameters.remove(qs(key));
            parameters.insert(qs(key), qs(value));
        };
        // The authorization request carries only the hash of the verifier, and the token request
        // the verifier itself. Whoever catches the code on its way through the browser cannot
        // redeem it without that.
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            set("code_challenge", challengeOf(verifier_));
            set("code_challenge_method", "S256");
            // Set last, so a setting with the same key replaces the value above.
            for (const auto& [key, value] : settings_.authorizationParams) set(key, value);
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            set("code_verifier", verifier_);
            for (const auto& [key, value] : settings_.tokenParams) set(key, value);
        }
    }

    // The browser's answer on the loopback listener.
    void answer(const QVariantMap& values) {
        // The listener closes only on a later turn, so a second request can still arrive; it must
        // not restart the token timer or change the outcome.
        if (ended_ || answered_) return;
        answered_ = true;
        answerTimer_.stop();
        // The listener answers the browser once this returns, with the text
        // set last: the failure's unless the answer holds a code.
        listener_->setCallbackText(qs(answerPage(settings_.serviceName, false)));
        // One answer only: later requests find nobody listening.
        QTimer::singleShot(0, &context_, [this] { listener_->close(); });

        const std::string error = values.value("error").toString().toStdString();
        // The standard's code for a user who said no, which is a choice and not a failure.
        if (error == "access_denied") return end(Result::Cancelled, "the user declined");
        if (!error.empty()) {
            const std::string description =
                values.value("error_description").toString().toStdString();
            return fail("the service refused: " + error +
                        (description.empty() ? "" : ": " + description));
        }
        // An answer without this login's random state was not caused by this login, and its code
        // could belong to another account.
        if (values.value("state").toString().toStdString() != state_) {
            return fail("the answer's state is not the login's");
        }
        if (values.value("code").toString().isEmpty()) return fail("the answer holds no code");
        listener_->setCallbackText(qs(answerPage(settings_.serviceName, true)));
        // The flow now sends the code to the token endpoint; the network's
        // time-out bounds that, this timer a request that never went out.
        tokenTimer_.setSingleShot(true);
        QObject::connect(&tokenTimer_, &QTimer::timeout, &context_,
                         [this] { fail("no answer from the token endpoint"); });
        // Five seconds beyond the network's limit, so that its own, more exact failure comes
        // first: with 30000 ms this timer fires at 35 s.
        tokenTimer_.start(settings_.requestTimeoutMs + 5000);
    }

    void tokenReply(QNetworkReply* reply) {
        // Before the early return, so that late replies are freed too; deferred, because the reply
        // is still in the middle of its own signal.
        reply->deleteLater();
        if (ended_) return;
        tokenTimer_.stop();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // One byte more than the limit tells a full answer from one that is too large: 65536 bytes
        // pass, 65537 do not. A reply that was closed has nothing to read.
        const QByteArray body = reply->isOpen() ? reply->read(MAX_TOKEN_ANSWER + 1) : QByteArray();
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError) {
            return fail("the token endpoint did not answer in time");
        }
        // Ahead of the general error check, since Qt reports an HTTP 400 as an error too and the
        // service's own message would be lost there. The status is 0 when no HTTP answer came.
        if (status >= 400) {
            const std::string message = serviceError(body);
            return fail("the token endpoint refused the code (HTTP " + std::to_string(status) +
                        ")" + (message.empty() ? "" : ": " + message));
        }
        if (reply->error() != QNetworkReply::NoError) {
            return fail("the token request failed: " + reply->errorString().toStdString());
        }
        if (body.size() > MAX_TOKEN_ANSWER) return fail("the token endpoint's answer is too large");
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            return fail("the token endpoint's answer is not a JSON object");
        }
        const QJsonObject json = document.object();
        Outcome outcome;
        outcome.result = Result::LoggedIn;
        outcome.tokens.accessToken = json.value("access_token").toString().toStdString();
        outcome.tokens.refreshToken = json.value("refresh_token").toString().toStdString();
        outcome.tokens.tokenType = json.value("token_type").toString().toStdString();
        outcome.tokens.expiresIn = static_cast<std::int64_t>(json.value("expires_in").toDouble());
        // Only the access token is required; the other fields stay empty or 0 when the service
        // leaves them out.
        if (outcome.tokens.accessToken.empty()) {
            return fail("the token endpoint's answer holds no access token");
        }
        finish(std::move(outcome));
    }

    void fail(const std::string& reason) { end(Result::Failed, reason); }

    void end(Result result, const std::string& reason) {
        Outcome outcome;
        outcome.result = result;
        outcome.reason = reason;
        finish(std::move(outcome));
    }

    // The single way out. The flag is set before the callback, so a timer, a reply or an answer
    // that comes later changes nothing.
    void finish(Outcome outcome) {
        if (ended_) return;
        ended_ = true;
        answerTimer_.stop();
        tokenTimer_.stop();
        finish_(std::move(outcome));
    }

    Settings settings_;
    std::function<void(Outcome)> finish_;
    std::string state_;
    std::string verifier_;
    bool answered_ = false;
    bool ended_ = false;
    // Receiver of the attempt's connections and of the postponed close: once it is gone, none of
    // their lambdas can run on a dead attempt.
    QObject context_;
    // The listener outlives the network, whose replies call back into it.
    std::unique_ptr<LoopbackListener> listener_;
    QNetworkAccessManager network_;
    // Declared after the network and the listener it points to, so it is destroyed before them.
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> flow_;
    QTimer answerTimer_;
    QTimer tokenTimer_;
};

// Returns an empty text for an address that may be used, otherwise the reason for the user. Plain
// http passes only with allowPlainLoopback and a loopback host.
std::string BrowserLogin::refusedAddress(const std::string& what, const std::string& address,
                                         bool allowPlainLoopback) {
    const QUrl url(qs(address));
    if (!url.isValid() || url.host().isEmpty()) return what + " is not an address";
    if (url.scheme() == "https") return {};
    // Reads literal IP addresses only and looks no name up, so a host name gives a null address;
    // that is why "localhost" is compared by name.
    const QHostAddress host(url.host());
    const bool loopback = url.host() == "localhost" || (!host.isNull() && host.isLoopback());
    if (url.scheme() == "http" && allowPlainLoopback && loopback) return {};
    return what + " must be an https address";
}

// The service name goes into HTML, so it is escaped: "A&B" is written as "A&amp;B".
std::string BrowserLogin::answerPage(const std::string& serviceName, bool signedIn) {
    const std::string service =
        serviceName.empty() ? std::string("the service")
                            : QString::fromStdString(serviceName).toHtmlEscaped().toStdString();
    if (signedIn) {
        return "<h1>Signed in to " + service +
               "</h1><p>You can close this window and go back to the app.</p>";
    }
    return "<h1>Not signed in</h1><p>The sign-in to " + service +
           " did not go through. Close this window and go back to the app to try again.</p>";
}

// Keeps the browser it replaces and puts it back at the end, so nested scopes must end in reverse
// order.
BrowserLogin::BrowserScope::BrowserScope(Browser browser)
    : previous_(std::exchange(installedBrowser(), std::move(browser))) {}

BrowserLogin::BrowserScope::~BrowserScope() {
    installedBrowser() = std::move(previous_);
}

BrowserLogin::BrowserLogin() = default;

BrowserLogin::~BrowserLogin() {
    cancel();
}

void BrowserLogin::start(const Settings& settings, Done done) {
    cancel();
    // cancel() and this line both raise the number, so an outcome still queued from an earlier
    // attempt no longer matches.
    const auto id = ++attemptId_;
    attempt_ = std::make_unique<Attempt>(
        settings, [this, id, alive = std::weak_ptr<bool>(alive_), done](Outcome outcome) {
            // Always on a later turn, and never inside the flow's own calls,
            // so that the attempt can go before `done` runs.
            runtime::callLater([this, id, alive, done, outcome = std::move(outcome)] {
                // The alive check must come first: after the login is destroyed, even reading
                // attemptId_ would touch freed memory.
                if (!alive.lock() || id != attemptId_) return;
                // Moved out before the callback, so running() is already false and `done` may
                // start a new login or destroy this one. The old attempt lives on in the local
                // until `done` returns.
                auto ended = std::move(attempt_);
                done(outcome);
            });
        });
    attempt_->begin();
}

bool BrowserLogin::running() const {
    return attempt_ != nullptr;
}

// Raising the number also silences an outcome that is already queued, so `done` is not called for
// a cancelled login.
void BrowserLogin::cancel() {
    ++attemptId_;
    attempt_.reset();
}

// 32 bytes give 43 characters, the shortest verifier that PKCE allows.
std::string BrowserLogin::makeVerifier() {
    return randomText(32);
}

// Hashes the verifier's text as it is sent, not the random bytes behind it, because the service
// repeats the same sum over the text it receives.
std::string BrowserLogin::challengeOf(const std::string& verifier) {
    return base64url(
        QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256));
}

}  // namespace device
