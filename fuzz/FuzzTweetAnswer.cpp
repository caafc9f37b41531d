// An answer of the tweet API as the service (or anyone between) may send it,
// read the way the tweet client reads the answers of its two calls; the
// first byte picks the answer's status, the rest is the body.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sharing/TweetClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const int statuses[] = {200, 201, 400, 401, 403, 429, 500, 503};
    runtime::FetchResult answer;
    answer.status = statuses[data[0] % 8];
    answer.ok = answer.status < 300;
    answer.failure = answer.ok ? runtime::FetchFailure::None : runtime::FetchFailure::Status;
    answer.bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    const device::TweetClient::Result result =
        device::TweetClient::readAnswer(answer, "publish the post");
    // Either an id or a message for the user, never both or neither.
    if (result.ok == result.id.empty() || result.ok != result.message.empty()) __builtin_trap();
    // Read by no one: the writes keep the reads above from being dropped.
    [[maybe_unused]] static volatile std::size_t sink;
    sink = result.id.size() + result.message.size();
    return 0;
}
