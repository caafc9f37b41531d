#include "device/MailComposerBackend.h"

namespace device {

// No mail composer on the desktop yet.
std::unique_ptr<MailComposerBackend> MailComposerBackend::create() {
    return Factory::make([] { return std::unique_ptr<MailComposerBackend>(); });
}

}  // namespace device
