#include "sharing/ShareComposerBackend.h"

namespace device {

// The desktop has no system share composer: the tweet sheet and the Facebook
// post serve instead.
std::unique_ptr<ShareComposerBackend> ShareComposerBackend::create() {
    return Factory::make([] { return std::unique_ptr<ShareComposerBackend>(); });
}

}  // namespace device
