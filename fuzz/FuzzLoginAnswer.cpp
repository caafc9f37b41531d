// What reaches a browser login from outside, read the way the login reads
// it: the browser's answer on the loopback address (its query, against a
// state the login could have sent) and the token endpoint's answer; the
// first byte picks the answer's status, the rest is the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sharing/BrowserLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using device::BrowserLogin;
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const BrowserLogin::Callback callback =
        BrowserLogin::readCallback(input, "c3RhdGUtb2YtdGhlLWxvZ2luLTI0Ynl0ZXM");

    runtime::FetchResult answer;
    answer.status = 200 + 100 * (data[0] % 4);
    answer.ok = answer.status == 200;
    answer.failure = answer.ok ? runtime::FetchFailure::None : runtime::FetchFailure::Status;
    answer.bytes = input;
    const BrowserLogin::TokenAnswer read = BrowserLogin::readTokenAnswer(answer);
    // A token's life is never outside what the login takes.
    if (read.tokens.expiresIn < 0 || read.tokens.expiresIn > BrowserLogin::MAX_EXPIRES_IN)
        __builtin_trap();

    // Read by no one: the writes keep the reads above from being dropped.
    [[maybe_unused]] static volatile std::size_t sink;
    sink = callback.code.size() + callback.reason.size() + read.tokens.accessToken.size() +
           read.tokens.refreshToken.size() + read.reason.size();
    return 0;
}
