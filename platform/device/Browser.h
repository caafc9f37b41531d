#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"

namespace device {

// The user's web browser, where a login asks the user to sign in.
class Browser {
  public:
    virtual ~Browser() = default;

    // Opens `url`; false when that failed.
    virtual bool open(const std::string& url) = 0;

    // The system's browser, unless tests installed their own (one that
    // follows the address itself) through Factory.
    using Factory = ServiceFactory<Browser>;
    static std::unique_ptr<Browser> create();
};

}  // namespace device
