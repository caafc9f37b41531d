#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"

namespace device {

// The e-mail composer on one platform. It sends the mail events from itself,
// always on a later turn than the call; the sharing service passes them on
// under the same names.
class MailComposerBackend : public runtime::EventDispatcher {
  public:
    static constexpr const char* MAIL_CANCELLED = "mail:cancelled";
    static constexpr const char* MAIL_FAILED = "mail:failed";
    static constexpr const char* MAIL_SAVED = "mail:saved";
    static constexpr const char* MAIL_SENT = "mail:sent";

    // False when this build cannot send mail (no mail settings).
    virtual bool isSupported() const = 0;
    virtual void show(const std::string& subject, const std::string& recipients,
                      const std::string& body, bool isHtml,
                      const raster::BitmapData& attachment) = 0;

    // This platform's composer, or null where there is none; tests and other
    // backends install their own through Factory.
    using Factory = ServiceFactory<MailComposerBackend>;
    static std::unique_ptr<MailComposerBackend> create();
};

}  // namespace device
