#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace runtime {

// The one way the app reads a location or talks to a server. A location is
// an address (http, https), a file: URL, an absolute path, or a path relative
// to the application folder; every answer comes to `done` on a later turn of
// the event loop, never inside fetch().
//
// Every request to an address goes through one network manager and the same
// rules:
// - https only; plain http only to a literal loopback address (127.0.0.0/8,
//   ::1), which the tests' own servers use. A host name never counts as
//   loopback: a name could be made to point anywhere.
// - A redirect must keep the scheme, pass the same rule and end a chain of a
//   few; a request that carries a credential follows none to another origin
//   (scheme, host and port), so that a token or a code never reaches a host
//   it was not meant for.
// - An answer is read as it arrives and dropped as soon as its announced
//   length or its bytes pass the request's cap, never after it is in memory.
// - A request fails when no byte moves either way for the stall time-out, or
//   when it outlasts its deadline. Both run from the moment the request goes
//   out: requests beyond a few to one origin wait their turn here, unsent and
//   with no clock running, rather than inside the network manager.
// Every refusal and failure is `done` with ok false and the cause; no error
// text holds an address's query (where signatures ride) or a credential.
enum class FetchFailure {
    None,
    // The location or a redirect is not allowed; nothing was sent there.
    Refused,
    // A file that cannot be read.
    Unreadable,
    // No answer: the connection, the name lookup or TLS failed.
    Unreachable,
    // No byte for the stall time-out, or past the deadline.
    TimedOut,
    // The answer is longer than the request's cap.
    TooLarge,
    // The server answered with a status other than 2xx; its body (within the
    // cap) is in `bytes`.
    Status,
};

struct FetchResult {
    bool ok = false;
    std::string bytes;
    std::string error;
    // The answer's HTTP status; 0 for a file or when no answer came.
    int status = 0;
    FetchFailure failure = FetchFailure::None;
};

struct FetchOptions {
    std::uint64_t maxBytes = 256ull << 20;
    // The location must be an address the rules allow: files and other
    // schemes are refused, so that a picture address handed in from outside
    // cannot read the device's own files.
    bool addressOnly = false;
};

// One request to an address.
struct FetchRequest {
    std::string url;
    std::string method = "GET";
    // Header names and values, sent as given.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A token in a header, or a code, a verifier or a secret in the body: no
    // redirect to another origin is followed.
    bool credential = false;
    std::uint64_t maxBytes = 256ull << 20;
    // How long the whole request may take once it has gone out; 0: the common
    // deadline of addressTimeouts().
    int deadlineMs = 0;
};

// Time-outs of every request to an address, in milliseconds.
struct AddressTimeouts {
    int stallMs = 30'000;
    int totalMs = 120'000;
};
const AddressTimeouts& addressTimeouts();
// Sets them for the requests started from now on; returns the previous ones.
AddressTimeouts setAddressTimeouts(const AddressTimeouts& timeouts);

// How many requests to one origin are out at once; the others wait unsent.
constexpr int REQUESTS_PER_ORIGIN = 6;

using FetchId = std::uint64_t;
FetchId fetch(const std::string& location, std::function<void(FetchResult)> done,
              FetchOptions options = {});
FetchId fetch(FetchRequest request, std::function<void(FetchResult)> done);
// `done` is then never called; a request under way is aborted.
void cancelFetch(FetchId id);

// Fields as an application/x-www-form-urlencoded body, every byte but the
// unreserved ones percent-encoded ('+' included, which a form reads as a
// blank).
std::string urlEncodedForm(const std::vector<std::pair<std::string, std::string>>& fields);

// An http or https location (allowed or not).
bool isAddress(const std::string& location);
// Why the rules refuse `location` as an address, or empty when they allow it.
std::string addressRefusal(const std::string& location);
// The address without its query, fragment and user part, for error texts:
// a query may carry a signature that belongs in no log.
std::string addressForMessages(const std::string& location);

}  // namespace runtime
