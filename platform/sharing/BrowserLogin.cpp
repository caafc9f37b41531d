/*
 * Signs a user in through the system browser and hands back tokens. start() makes an attempt that
 * listens on a loopback port, sends the browser to the authorization address and waits. The
 * browser's answer is judged by readCallback(); a code goes on to the token endpoint, whose answer
 * is judged by readTokenAnswer(). Success, refusal and time-out all end in one function that
 * reports at most once. The report is posted to a later turn, where a counter and an alive token
 * decide whether it still counts. A login is cancelled by destroying its attempt.
 */
#include "sharing/BrowserLogin.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

#include "device/Browser.h"
#include "device/QtText.h"
#include "runtime/Clock.h"
#include "runtime/WholeNumber.h"
#include "sharing/LoopbackListener.h"

namespace device {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string base64url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// `bytes` counts the random bytes, not the characters: base64url without padding turns 24 bytes
// into 32 characters.
std::string randomText(int bytes) {
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return base64url(random);
}

// Words from outside for a log line: printable ASCII, not too long.
std::string printable(const QString& text) {
    std::string out;
    // Works on UTF-16 units and puts a blank for each one outside 0x20 to 0x7E, so a line break in
    // a service's text cannot split the log line.
    for (const QChar c : text.left(200))
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? char(c.unicode()) : ' ';
    return out;
}

// The text of a failed token answer: RFC 6749's error and description, or the
// message of a Graph-style error object.
std::string serviceError(const std::string& body) {
    // A body that is not JSON gives an empty object here, and with it an empty text; the caller
    // then leaves the message out.
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    const QJsonValue error = json.value("error");
    if (error.isObject()) return printable(error.toObject().value("message").toString());
    std::string text = printable(error.toString());
    const QString description = json.value("error_description").toString();
    // For example, error "invalid_grant" with description "Expired" gives "invalid_grant:
    // Expired"; a description alone stands without the colon.
    if (!description.isEmpty()) text += (text.empty() ? "" : ": ") + printable(description);
    return text;
}

// `fields` with `extra` added, an extra field replacing one of the same name.
Fields withExtra(Fields fields, const std::map<std::string, std::string>& extra) {
    for (const auto& added : extra) {
        // Erasing before adding keeps each extra name single in the form. A replaced field moves
        // to the end, so callers cannot count on the order of fields.
        std::erase_if(fields, [&added](const auto& field) { return field.first == added.first; });
        fields.push_back(added);
    }
    return fields;
}

// The address of a login's answer on the loopback listener.
std::string callbackAddress(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/callback";
}

}  // namespace

// One login from its first check to its outcome: begin() leads to answer(), a code leads to
// exchange(), and each ending goes through finish(). The callbacks hold a plain `this`, so the
// timer and the listener are members and the destructor cancels the token request. The owner must
// not destroy the attempt from inside finish_, because the attempt's own functions still use its
// members after that call.
class BrowserLogin::Attempt {
  public:
    Attempt(const Settings& settings, std::function<void(Outcome)> finish)
        : settings_(settings), finish_(std::move(finish)) {}

    ~Attempt() {
        // The token request ends unanswered, and a browser still waiting for
        // its outcome hears that the sign-in did not go through; answers
        // still being written to the browser go out.
        ended_ = true;
        if (tokenRequest_) runtime::cancelFetch(tokenRequest_);
        // reply_ is filled only between the arrival of the code and the end of the token request,
        // so this page cannot follow one that was already sent.
        if (reply_) (*reply_)({200, answerPage(settings_.serviceName, false)});
    }

    // The order matters: the addresses are checked before anything opens, the listener must have
    // its port before the redirect address can be built, and the browser opens last, when an
    // answer can already be received. Each failure goes through fail(), which also undoes the
    // timer and the listener.
    void begin() {
        for (const auto& [what, address] :
             {std::pair{"the authorization address", settings_.authorizationUrl},
              std::pair{"the token address", settings_.tokenUrl}}) {
            const std::string refusal = runtime::addressRefusal(address);
            if (!refusal.empty()) return fail(std::string(what) + " must be https: " + refusal);
        }
        if (settings_.clientId.empty()) return fail("no client id");
        if (!listener_.listen(settings_.loopbackPort, "/callback",
                              [this](const std::string& query, LoopbackListener::Reply reply) {
                                  answer(query, std::move(reply));
                              })) {
            return fail("no loopback port to listen on");
        }
        // Kept because the token request must repeat the same redirect address that the
        // authorization request named.
        redirectUri_ = callbackAddress(listener_.port());
        state_ = randomText(24);
        verifier_ = makeVerifier();

        std::string scope;
        for (const auto& name : settings_.scopes) {
            // Scopes "email" and "profile" with a comma as separator become "email,profile";
            // without scopes the field is left out entirely.
            scope += (scope.empty() ? "" : settings_.scopeSeparator) + name;
        }
        Fields fields = {{"response_type", "code"},
                         {"client_id", settings_.clientId},
                         {"redirect_uri", redirectUri_}};
        if (!scope.empty()) fields.emplace_back("scope", scope);
        // The address carries just the hash of the verifier. The verifier itself stays in the
        // attempt until exchange(), which lets the token endpoint check that both requests come
        // from the same login.
        fields.insert(fields.end(), {{"state", state_},
                                     {"code_challenge", challengeOf(verifier_)},
                                     {"code_challenge_method", "S256"}});
        QUrl authorization(qs(settings_.authorizationUrl));
        // A query already in the configured address is kept in front: "lang=en" becomes
        // "lang=en&response_type=code" and so on. Both halves are already percent-encoded, so they
        // are joined as text.
        const QString own = authorization.query(QUrl::FullyEncoded);
        const QString added =
            qs(runtime::urlEncodedForm(withExtra(fields, settings_.authorizationParams)));
        authorization.setQuery(own.isEmpty() ? added : own + "&" + added);

        answerTimer_.setSingleShot(true);
        // The timer is its own context object, so the connection goes with the attempt and the
        // captured `this` cannot outlive it.
        QObject::connect(&answerTimer_, &QTimer::timeout, &answerTimer_,
                         [this] { end(Result::Cancelled, "no answer from the browser in time"); });
        answerTimer_.start(settings_.answerTimeoutMs);
        if (!Browser::create()->open(authorization.toString(QUrl::FullyEncoded).toStdString())) {
            fail("no browser could be opened");
        }
    }

  private:
    // A request on the loopback listener. The browser's page on a code
    // waits for the token request, so that it says "Signed in" only when
    // the login did.
    void answer(const std::string& query, LoopbackListener::Reply reply) {
        const Callback callback = readCallback(query, state_);
        // A stray request leaves the timer running and the listener open, so the real answer can
        // still come. A second request with the right state, such as a reloaded page, also ends
        // here because answered_ is set.
        if (ended_ || answered_ || callback.kind == Callback::Kind::Forged) {
            return reply({400,
                          "<h1>Not signed in</h1><p>This page is not the answer the app is "
                          "waiting for, so it changes nothing. Go back to the sign-in window "
                          "and try again.</p>"});
        }
        answered_ = true;
        // The time-out covers the user's time in the browser; from here on the token request has
        // its own deadline.
        answerTimer_.stop();
        listener_.close();
        switch (callback.kind) {
            case Callback::Kind::Declined:
                end(Result::Cancelled, callback.reason);
                break;
            // Forged answers have returned above; the label is here so that the switch names each
            // kind.
            case Callback::Kind::Refused:
            case Callback::Kind::Forged:
                fail(callback.reason);
                break;
            case Callback::Kind::Code:
                // The page is held back until the token request ends, and the return skips the
                // reply below, which would say the sign-in failed.
                reply_.emplace(std::move(reply));
                return exchange(callback.code);
        }
        // settings_ can still be read after end() because the owner's callback merely posts the
        // outcome and does not destroy the attempt at once.
        reply({200, answerPage(settings_.serviceName, false)});
    }

    void exchange(const std::string& code) {
        const Fields fields = withExtra({{"grant_type", "authorization_code"},
                                         {"code", code},
                                         {"redirect_uri", redirectUri_},
                                         {"client_id", settings_.clientId},
                                         {"code_verifier", verifier_}},
                                        settings_.tokenParams);
        tokenRequest_ =
            runtime::fetch(tokenRequest(settings_, fields), [this](runtime::FetchResult result) {
                // Cleared first, so that the destructor does not cancel a request that has already
                // ended.
                tokenRequest_ = 0;
                TokenAnswer read = readTokenAnswer(result);
                if (reply_) {
                    (*reply_)({200, answerPage(settings_.serviceName, read.ok)});
                    // Emptied so that the destructor does not answer the same browser request a
                    // second time.
                    reply_.reset();
                }
                if (!read.ok) return fail(read.reason);
                Outcome outcome;
                outcome.result = Result::LoggedIn;
                outcome.tokens = std::move(read.tokens);
                finish(std::move(outcome));
            });
    }

    void fail(const std::string& reason) { end(Result::Failed, reason); }

    void end(Result result, const std::string& reason) {
        Outcome outcome;
        outcome.result = result;
        outcome.reason = reason;
        finish(std::move(outcome));
    }

    // The one place that reports an outcome; ended_ turns any further call into a no-op. The
    // listener may already have been closed by answer().
    void finish(Outcome outcome) {
        if (ended_) return;
        ended_ = true;
        answerTimer_.stop();
        listener_.close();
        finish_(std::move(outcome));
    }

    Settings settings_;
    std::function<void(Outcome)> finish_;
    std::string redirectUri_;
    std::string state_;
    std::string verifier_;
    // Set at the first answer with the login's state, while ended_ waits for the outcome; between
    // the two the token request is running.
    bool answered_ = false;
    bool ended_ = false;
    LoopbackListener listener_;
    // The browser's request with the code, answered once the token request
    // has ended.
    std::optional<LoopbackListener::Reply> reply_;
    QTimer answerTimer_;
    // 0 means that no token request is under way.
    runtime::FetchId tokenRequest_ = 0;
};

BrowserLogin::Callback BrowserLogin::readCallback(const std::string& query,
                                                  const std::string& state) {
    const QUrlQuery fields(qs(query));
    // Reads a field that may occur at most once: absent gives an empty value and true,
    // "code=a&code=b" gives false.
    const auto only = [&fields](const char* name, QString* value) {
        const QStringList all = fields.allQueryItemValues(name, QUrl::FullyDecoded);
        if (all.size() > 1) return false;
        *value = all.isEmpty() ? QString() : all.first();
        return true;
    };
    QString answeredState, code, error, description;
    // The kind starts as Forged, so the early return below needs to set just the reason. An empty
    // expected state is refused too; otherwise an answer without a state would match it.
    Callback callback;
    // Two of a kind could be read two ways: no answer of the service's.
    if (!only("state", &answeredState) || !only("code", &code) || !only("error", &error) ||
        !only("error_description", &description) || state.empty() ||
        answeredState.toStdString() != state) {
        callback.reason = "the answer's state is not the login's";
        return callback;
    }
    // Errors are looked at before the code, so an answer that holds both is not taken as a code.
    if (error == "access_denied") {
        callback.kind = Callback::Kind::Declined;
        callback.reason = "the user declined";
    } else if (!error.isEmpty()) {
        callback.kind = Callback::Kind::Refused;
        callback.reason = "the service refused: " + printable(error) +
                          (description.isEmpty() ? "" : ": " + printable(description));
    } else if (code.isEmpty()) {
        callback.kind = Callback::Kind::Refused;
        callback.reason = "the answer holds no code";
    } else {
        callback.kind = Callback::Kind::Code;
        callback.code = code.toStdString();
    }
    return callback;
}

BrowserLogin::TokenAnswer BrowserLogin::readTokenAnswer(const runtime::FetchResult& answer) {
    using runtime::FetchFailure;
    TokenAnswer read;
    if (answer.failure == FetchFailure::TimedOut) {
        read.reason = "the token endpoint did not answer in time";
        return read;
    }
    if (answer.failure == FetchFailure::TooLarge) {
        read.reason = "the token endpoint's answer is too large";
        return read;
    }
    // Checked before `ok`, so that an HTTP error is reported with the service's own words: status
    // 400 with error "invalid_grant" ends in "(HTTP 400): invalid_grant".
    if (answer.status >= 400) {
        const std::string message = serviceError(answer.bytes);
        read.reason = "the token endpoint refused the code (HTTP " + std::to_string(answer.status) +
                      ")" + (message.empty() ? "" : ": " + message);
        return read;
    }
    if (!answer.ok) {
        read.reason = "the token request failed: " + answer.error;
        return read;
    }
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(answer.bytes), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        read.reason = "the token endpoint's answer is not a JSON object";
        return read;
    }
    const QJsonObject json = document.object();
    // Fields that are missing or not strings become empty texts. That is accepted for the refresh
    // token and the type, but not for the access token, which is checked below.
    read.tokens.accessToken = json.value("access_token").toString().toStdString();
    read.tokens.refreshToken = json.value("refresh_token").toString().toStdString();
    read.tokens.tokenType = json.value("token_type").toString().toStdString();
    // Whatever number the service sends, a life from 0 ("not said") to the
    // longest one taken.
    read.tokens.expiresIn =
        runtime::clampedWhole(json.value("expires_in").toDouble(), 0, MAX_EXPIRES_IN);
    if (read.tokens.accessToken.empty()) {
        read.reason = "the token endpoint's answer holds no access token";
        return read;
    }
    read.ok = true;
    return read;
}

runtime::FetchRequest BrowserLogin::tokenRequest(const Settings& settings, const Fields& fields) {
    runtime::FetchRequest request;
    request.url = settings.tokenUrl;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "application/json"}};
    request.body = runtime::urlEncodedForm(fields);
    // The code and the verifier, or a refresh token, ride in the body.
    request.credential = true;
    request.maxBytes = MAX_TOKEN_ANSWER;
    request.deadlineMs = settings.requestTimeoutMs;
    return request;
}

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

BrowserLogin::BrowserLogin() = default;

BrowserLogin::~BrowserLogin() {
    cancel();
}

void BrowserLogin::start(const Settings& settings, Done done) {
    cancel();
    const auto id = ++attemptId_;
    // Stored before begin() runs, because begin() can already fail and post an outcome that
    // expects to find the attempt here.
    attempt_ = std::make_unique<Attempt>(
        settings, [this, id, alive = alive_.watch(), done](Outcome outcome) {
            // Always on a later turn, and never inside the attempt's own
            // calls, so that the attempt can go before `done` runs.
            runtime::callLater([this, id, alive, done, outcome = std::move(outcome)] {
                // The alive token is tested first, since attemptId_ may be read only while this
                // object exists. A changed id means that cancel() or a newer start() came after
                // the outcome was posted.
                if (!*alive || id != attemptId_) return;
                // Moved out before `done` runs, so running() is false inside it and it may start
                // the next login. The old attempt is destroyed when `done` has returned.
                auto ended = std::move(attempt_);
                done(outcome);
            });
        });
    attempt_->begin();
}

// Stays true until the posted outcome is delivered, so for a moment after the attempt itself has
// ended.
bool BrowserLogin::running() const {
    return attempt_ != nullptr;
}

void BrowserLogin::cancel() {
    // Raising the id also discards an outcome that is already posted but not yet delivered.
    ++attemptId_;
    attempt_.reset();
}

std::string BrowserLogin::makeVerifier() {
    return randomText(32);
}

// Hashes the verifier's text, not the random bytes behind it, as S256 requires.
std::string BrowserLogin::challengeOf(const std::string& verifier) {
    return base64url(
        QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256));
}

}  // namespace device
