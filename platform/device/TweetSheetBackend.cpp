#include "device/TweetSheetBackend.h"

namespace device {

// No tweet sheet on the desktop yet.
std::unique_ptr<TweetSheetBackend> TweetSheetBackend::create() {
    return Factory::make([] { return std::unique_ptr<TweetSheetBackend>(); });
}

}  // namespace device
