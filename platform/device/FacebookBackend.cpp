#include "device/FacebookBackend.h"

namespace device {

// No Facebook client on the desktop yet.
std::unique_ptr<FacebookBackend> FacebookBackend::create() {
    return Factory::make([] { return std::unique_ptr<FacebookBackend>(); });
}

}  // namespace device
