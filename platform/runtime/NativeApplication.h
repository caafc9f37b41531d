#pragma once

#include <string>
#include <vector>

#include "runtime/EventDispatcher.h"

namespace runtime {

// The running application as the platform sees it: it sends "activate" when
// the app comes to the front, "deactivate" when it goes to the background,
// and "invoke" (with the arguments as a std::vector<std::string>) when it is
// opened with arguments. Also takes garbage-collection requests, which this
// runtime has no use for beyond counting them.
class NativeApplication : public EventDispatcher {
  public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* INVOKE = "invoke";

    static NativeApplication& instance();

    // The arguments the app was opened with (after the host's own options).
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

    // Memory is released as objects go: a request only counts.
    void requestGarbageCollection(bool imminentHint = false);
    int garbageCollectionRequests() const { return gcRequests_; }

  private:
    std::vector<std::string> arguments_;
    int gcRequests_ = 0;
};

}  // namespace runtime
