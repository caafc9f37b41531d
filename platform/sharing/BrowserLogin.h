#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/AliveToken.h"
#include "runtime/Fetch.h"

namespace device {

// An OAuth 2.0 login of a native app in the system browser: the authorization
// code flow with a loopback redirect (RFC 8252) and PKCE (RFC 7636, S256).
//
// A listener on 127.0.0.1, on a port the system picks unless set, waits for
// the browser's answer: one whose state is not the login's is answered with
// an error page and changes nothing, so that a page that sends the browser
// to the listener first cannot end the login; the listener closes at the
// answer with the login's state or at the time-out. The code then goes with
// the PKCE verifier to the token endpoint, through the runtime's requests
// (runtime::fetch), which send it nowhere else; the browser's page waits for
// that request's end, so that it says whether the sign-in went through.
// Nothing of the answer or the tokens is written to the debug log or to the
// reasons of a failure.
//
// One login at a time; its outcome comes once, on a later turn than start().
class BrowserLogin {
  public:
    struct Settings {
        std::string authorizationUrl;
        std::string tokenUrl;
        std::string clientId;
        std::vector<std::string> scopes;
        // How the service joins scopes: a blank in RFC 6749, a comma at some
        // services.
        std::string scopeSeparator = " ";
        // Further fields of the authorization address and of the token request.
        std::map<std::string, std::string> authorizationParams;
        std::map<std::string, std::string> tokenParams;
        // How long the user may take in the browser; no answer by then is a
        // cancel.
        int answerTimeoutMs = 5 * 60 * 1000;
        // How long the token request may take once sent.
        int requestTimeoutMs = 30000;
        // The loopback port of the answer; 0: one the system picks, for
        // services that accept any port on the loopback redirect.
        int loopbackPort = 0;
        // The service's name as the browser's page names it, once the
        // login has its outcome ("Signed in to Twitter.").
        std::string serviceName;
    };

    struct Tokens {
        std::string accessToken;
        std::string refreshToken;
        std::string tokenType;
        // Seconds from the answer; 0 when the service did not say.
        std::int64_t expiresIn = 0;
    };

    enum class Result { LoggedIn, Cancelled, Failed };
    struct Outcome {
        Result result = Result::Failed;
        // Why it failed or was cancelled, fit for a debug log line.
        std::string reason;
        Tokens tokens;
    };
    using Done = std::function<void(Outcome)>;

    BrowserLogin();
    ~BrowserLogin();
    BrowserLogin(const BrowserLogin&) = delete;
    BrowserLogin& operator=(const BrowserLogin&) = delete;

    // Starts a login; `done` gets its outcome. A login still running is
    // dropped without an outcome.
    void start(const Settings& settings, Done done);
    bool running() const;
    // Drops the running login without an outcome; safe to repeat.
    void cancel();

    // A verifier of RFC 7636 (43 characters of base64url) and its S256
    // challenge.
    static std::string makeVerifier();
    static std::string challengeOf(const std::string& verifier);

    // Largest token answer read.
    static constexpr std::uint64_t MAX_TOKEN_ANSWER = 64 * 1024;
    // The longest life of a token taken from an answer (ten years, in
    // seconds): a longer one is read as this.
    static constexpr std::int64_t MAX_EXPIRES_IN = 10ll * 366 * 24 * 3600;

    // What the browser's answer on the loopback address says, by its query
    // (percent-encoded) and the state the login sent.
    struct Callback {
        enum class Kind {
            // The code to trade for tokens.
            Code,
            // The user declined.
            Declined,
            // The service refused, or the answer holds no code.
            Refused,
            // Not the login's answer: its state is missing or another's.
            Forged,
        };
        Kind kind = Kind::Forged;
        std::string code;
        // Why it is no code, fit for a debug log line.
        std::string reason;
    };
    static Callback readCallback(const std::string& query, const std::string& state);

    // What a token endpoint's answer says: the tokens, or why there are
    // none (fit for a debug log line, never holding a secret).
    struct TokenAnswer {
        bool ok = false;
        Tokens tokens;
        std::string reason;
    };
    static TokenAnswer readTokenAnswer(const runtime::FetchResult& answer);
    // A request to the token endpoint of `settings` with these form fields.
    static runtime::FetchRequest tokenRequest(
        const Settings& settings, const std::vector<std::pair<std::string, std::string>>& fields);

    // What the browser shows once the login has its outcome: that the user
    // is signed in to `serviceName`, or that the sign-in did not go through.
    // The listener puts it in the body of its one page.
    static std::string answerPage(const std::string& serviceName, bool signedIn);

  private:
    class Attempt;
    std::unique_ptr<Attempt> attempt_;
    // Tells a late outcome of a dropped attempt from the running one's.
    std::uint64_t attemptId_ = 0;
    runtime::AliveToken alive_;
};

}  // namespace device
