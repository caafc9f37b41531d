/*
 * Opens addresses with the desktop's own handler through Qt, unless the factory has another
 * browser installed.
 */
#include "device/Browser.h"

#include <QDesktopServices>
#include <QUrl>

#include "device/QtText.h"

namespace device {

namespace {

class SystemBrowser : public Browser {
  public:
    bool open(const std::string& url) override { return QDesktopServices::openUrl(QUrl(qs(url))); }
};

}  // namespace

std::unique_ptr<Browser> Browser::create() {
    return Factory::make([] { return std::make_unique<SystemBrowser>(); });
}

}  // namespace device
