#include "sharing/TweetSheetBackend.h"

#include "sharing/TweetSheetDesktop.h"

namespace device {

// The desktop's sheet, where this build has a Twitter client id.
std::unique_ptr<TweetSheetBackend> TweetSheetBackend::create() {
    return Factory::make([]() -> std::unique_ptr<TweetSheetBackend> {
        auto settings = TweetSheetDesktop::buildSettings();
        if (settings.clientId.empty()) return nullptr;
        return std::make_unique<TweetSheetDesktop>(std::move(settings));
    });
}

}  // namespace device
