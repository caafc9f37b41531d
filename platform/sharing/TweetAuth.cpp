/*
 * Obtains an access token as a chain of callbacks: the secret store is read, a stored refresh
 * token is traded in, and a browser login follows when there is none or the service answers 400 or
 * 401. Both routes meet in keep(), which writes a new refresh token to the store before finish()
 * hands out the access token. The store, login and delivery callbacks compare their copy of
 * attempt_ with the member, so counting it up retires whatever is still pending.
 */
#include "sharing/TweetAuth.h"

#include "device/SecretStore.h"
#include "runtime/Clock.h"

namespace device {

TweetAuth::TweetAuth(BrowserLogin::Settings login)
    : settings_(std::move(login)), store_(SecretStore::getInstance()) {}

TweetAuth::~TweetAuth() {
    cancel();
}

void TweetAuth::cancel() {
    ++attempt_;
    done_ = nullptr;
    browser_.cancel();
    if (refreshing_) runtime::cancelFetch(std::exchange(refreshing_, 0));
}

void TweetAuth::authorize(Done done) {
    cancel();
    done_ = std::move(done);
    const auto attempt = attempt_;
    store_->read(REFRESH_TOKEN_KEY,
                 [this, attempt, alive = alive_.watch()](std::optional<std::string> token) {
                     // The life token is tested first because attempt_ is a member: the shared
                     // store may answer after this object is gone.
                     if (!*alive || attempt != attempt_) return;
                     if (token && !token->empty()) return refresh(*token);
                     login();
                 });
}

void TweetAuth::refresh(const std::string& refreshToken) {
    // This callback takes a bare `this` and relies on cancel(), which the destructor runs, to drop
    // the fetch.
    refreshing_ =
        runtime::fetch(BrowserLogin::tokenRequest(settings_, {{"grant_type", "refresh_token"},
                                                              {"refresh_token", refreshToken},
                                                              {"client_id", settings_.clientId}}),
                       [this](runtime::FetchResult answer) {
                           refreshing_ = 0;
                           refreshed(answer);
                       });
}

void TweetAuth::refreshed(const runtime::FetchResult& answer) {
    using runtime::FetchFailure;
    // Tested before the failure kinds, or a rejected token would end as "could not be reached"
    // instead of leading to a login.
    if (answer.status == 400 || answer.status == 401) {
        // The refresh token was revoked, expired or used up: a new login.
        const auto attempt = attempt_;
        // Login starts only once the removal is done, so the removal can't hit the token that
        // login stores.
        store_->remove(REFRESH_TOKEN_KEY, [this, attempt, alive = alive_.watch()](bool) {
            if (*alive && attempt == attempt_) login();
        });
        return;
    }
    if (answer.failure == FetchFailure::Refused && answer.status == 0) {
        return finish({Result::Failed, "Twitter is not set up correctly in this build.", {}});
    }
    if (answer.failure == FetchFailure::TimedOut) {
        return finish(
            {Result::Failed, "Twitter did not answer in time. Please try again later.", {}});
    }
    // An oversized answer did arrive, so it goes on to the parser instead of being reported as
    // unreachable.
    if (!answer.ok && answer.failure != FetchFailure::TooLarge) {
        return finish({Result::Failed,
                       "Twitter could not be reached for the sign-in. Please try again later.",
                       {}});
    }
    const BrowserLogin::TokenAnswer read = BrowserLogin::readTokenAnswer(answer);
    if (!read.ok) {
        return finish({Result::Failed, "Twitter's sign-in answer could not be read.", {}});
    }
    keep(read.tokens);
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
    // Without a new refresh token the store is left as it is.
    if (tokens.refreshToken.empty()) {
        return finish({Result::Authorized, {}, tokens.accessToken});
    }
    // The post waits until the new refresh token is kept: the one traded in
    // is no longer valid at the service.
    const auto attempt = attempt_;
    store_->write(REFRESH_TOKEN_KEY, tokens.refreshToken,
                  [this, attempt, alive = alive_.watch(), access = tokens.accessToken](bool) {
                      if (*alive && attempt == attempt_) {
                          finish({Result::Authorized, {}, access});
                      }
                  });
}

void TweetAuth::finish(Outcome outcome) {
    Done done = std::exchange(done_, nullptr);
    // Counting up again here leaves the outcome open to being dropped: with attempt_ at 1 it is
    // sent under 2, and a cancel() before the later turn makes it 3, so `done` isn't called.
    const auto attempt = ++attempt_;
    runtime::callLater([this, attempt, alive = alive_.watch(), done, outcome = std::move(outcome)] {
        if (*alive && attempt == attempt_ && done) done(outcome);
    });
}

}  // namespace device
