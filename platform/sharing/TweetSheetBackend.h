#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"
#include "raster/BitmapData.h"
#include "runtime/EventDispatcher.h"

namespace device {

// The tweet sheet on one platform. It sends the tweet-sheet events of
// SocialSharing (TWEET_CANCELLED, TWEET_FAILED, TWEET_FINISHED) from itself,
// always on a later turn than the call; the service passes them on.
class TweetSheetBackend : public runtime::EventDispatcher {
  public:
    // Whether a sheet can be opened here at all.
    virtual bool isSupported() const = 0;
    // Whether a sheet with a picture can post now.
    virtual bool isAvailable() const = 0;
    virtual void show(const std::string& text, const raster::BitmapData& picture) = 0;
    virtual void show(const std::string& text) = 0;

    // This platform's tweet sheet, or null where there is none; tests and
    // other backends install their own through Factory.
    using Factory = ServiceFactory<TweetSheetBackend>;
    static std::unique_ptr<TweetSheetBackend> create();
};

}  // namespace device
