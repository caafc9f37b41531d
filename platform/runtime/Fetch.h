#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace runtime {

// Reads the bytes behind a location on a later turn of the event loop and
// hands them to `done`. A location is an address (http, https), a file: URL,
// an absolute path, or a path relative to the application folder.
//
// Addresses go through one policy: https, or http only to a loopback address
// (127.0.0.0/8, ::1), which the tests' own servers use; a redirect must keep
// the scheme and land on an allowed address; a transfer fails when no byte
// arrives for the stall time-out or when the whole of it outlasts the total
// time-out. Every refusal and failure is `done` with ok false, never inside
// fetch().
//
// Reads larger than `maxBytes` fail rather than fill memory (an address is
// dropped as soon as its announced length or its received bytes pass it).
// With `addressOnly` the location must be an address the policy allows:
// files and other schemes are refused, so that a picture address handed in
// from outside cannot read the device's own files. The returned id cancels
// the read: `done` is then never called.
struct FetchResult {
    bool ok = false;
    std::string bytes;
    std::string error;
};

struct FetchOptions {
    std::uint64_t maxBytes = 256ull << 20;
    bool addressOnly = false;
};

// Time-outs of every transfer from an address, in milliseconds.
struct AddressTimeouts {
    int stallMs = 30'000;
    int totalMs = 120'000;
};
const AddressTimeouts& addressTimeouts();
// Sets them for the transfers started from now on; returns the previous ones.
AddressTimeouts setAddressTimeouts(const AddressTimeouts& timeouts);

using FetchId = std::uint64_t;
FetchId fetch(const std::string& location, std::function<void(FetchResult)> done,
              FetchOptions options = {});
void cancelFetch(FetchId id);

// An http or https location (allowed or not).
bool isAddress(const std::string& location);
// Why the address policy refuses `location`, or empty when it allows it.
std::string addressRefusal(const std::string& location);
// The address without its query, fragment and user part, for error texts:
// a query may carry a signature that belongs in no log.
std::string addressForMessages(const std::string& location);

}  // namespace runtime
