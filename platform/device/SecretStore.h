#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/ServiceFactory.h"

namespace device {

// Secrets of this app (access tokens, passwords) kept by key in the system's
// secret store. Where no secret service answers, a secret is kept in memory
// for the run only: it is never written to a plain file.
//
// Every answer comes on a later turn than the call, in the order of the
// calls. A secret read right after it was written is the one written.
class SecretStore {
  public:
    // `lasting`: true when the system's store holds the secret, false when it
    // is kept in memory for this run only (or, for remove, when nothing could
    // be asked of the system's store).
    using Done = std::function<void(bool lasting)>;
    // The secret, or nothing when none is kept under the key.
    using ReadDone = std::function<void(std::optional<std::string> secret)>;

    virtual ~SecretStore() = default;

    virtual void write(const std::string& key, const std::string& secret, Done done = {}) = 0;
    virtual void read(const std::string& key, ReadDone done) = 0;
    virtual void remove(const std::string& key, Done done = {}) = 0;

    // The one store of the run: the object alive now, or a new one when
    // nobody holds one. On the desktop the system's store through QtKeychain
    // (SecretStoreKeychain), unless tests installed their own through Factory.
    using Factory = ServiceFactory<SecretStore>;
    static std::shared_ptr<SecretStore> getInstance();
};

}  // namespace device
