#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace runtime {

// Reads the bytes behind a location on a later turn of the event loop and
// hands them to `done`. A location is an address (http, https), a file: URL,
// an absolute path, or a path relative to the application folder.
//
// Reads larger than `maxBytes` fail rather than fill memory. The returned id
// cancels the read: `done` is then never called.
struct FetchResult {
    bool ok = false;
    std::string bytes;
    std::string error;
};

using FetchId = std::uint64_t;
FetchId fetch(const std::string& location, std::function<void(FetchResult)> done,
              std::uint64_t maxBytes = 256ull << 20);
void cancelFetch(FetchId id);

bool isAddress(const std::string& location);

}  // namespace runtime
