#include "device/SecretStore.h"

#include "device/SecretStoreKeychain.h"

namespace device {

std::shared_ptr<SecretStore> SecretStore::getInstance() {
    // Held only by its users; secrets kept in memory go with the last one.
    static std::weak_ptr<SecretStore> live;
    if (auto store = live.lock()) return store;
    std::shared_ptr<SecretStore> store =
        Factory::make([] { return std::make_unique<SecretStoreKeychain>(); });
    live = store;
    return store;
}

}  // namespace device
