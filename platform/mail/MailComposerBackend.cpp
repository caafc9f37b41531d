#include "mail/MailComposerBackend.h"

#include "mail/MailComposer.h"

namespace device {

// The compose sheet that sends over SMTP.
std::unique_ptr<MailComposerBackend> MailComposerBackend::create() {
    return Factory::make([] { return std::make_unique<MailComposer>(); });
}

}  // namespace device
