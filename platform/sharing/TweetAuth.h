#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/AliveToken.h"
#include "sharing/BrowserLogin.h"

namespace device {

class SecretStore;

// An access token for posting on Twitter, one post at a time.
//
// The refresh token of an earlier login, kept in the secret store, is traded
// for a fresh access token (the refresh grant of RFC 6749, section 6); only
// without one, or when the service no longer takes it, the user logs in
// again in the browser (BrowserLogin). The service hands out a new refresh
// token with every access token and that one goes back into the store. The
// access token lives only in memory, for the post it was asked for.
class TweetAuth {
  public:
    // Key of the refresh token in the secret store.
    static constexpr const char* REFRESH_TOKEN_KEY = "twitter.refreshToken";

    enum class Result { Authorized, Cancelled, Failed };
    struct Outcome {
        Result result = Result::Failed;
        // Why it failed or was cancelled, for the user.
        std::string message;
        std::string accessToken;
    };
    using Done = std::function<void(Outcome)>;

    // `login` holds the addresses, the client id and the scopes; its request
    // deadline also bounds the refresh.
    explicit TweetAuth(BrowserLogin::Settings login);
    ~TweetAuth();
    TweetAuth(const TweetAuth&) = delete;
    TweetAuth& operator=(const TweetAuth&) = delete;

    // `done` gets the outcome on a later turn. An authorization still running
    // is dropped without an outcome.
    void authorize(Done done);
    // Drops the running authorization without an outcome; safe to repeat.
    void cancel();

  private:
    void refresh(const std::string& refreshToken);
    void refreshed(const runtime::FetchResult& answer);
    void login();
    void keep(const BrowserLogin::Tokens& tokens);
    void finish(Outcome outcome);

    BrowserLogin::Settings settings_;
    std::shared_ptr<SecretStore> store_;
    BrowserLogin browser_;
    runtime::FetchId refreshing_ = 0;
    Done done_;
    // Tells the store's late answers for a dropped authorization apart.
    std::uint64_t attempt_ = 0;
    runtime::AliveToken alive_;
};

}  // namespace device
