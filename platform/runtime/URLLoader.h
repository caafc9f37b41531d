#pragma once

#include <string>
#include <utility>

#include "runtime/EventDispatcher.h"
#include "runtime/Fetch.h"

namespace runtime {

// Loads the text behind a location (see fetch()) asynchronously. Sends
// "complete" when `data()` holds the text, or "ioError" with the cause as a
// text in the event's data. A new load() cancels the one under way.
class URLLoader : public EventDispatcher {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "ioError";

    URLLoader() = default;
    ~URLLoader() override;

    void load(const std::string& location);
    void close();

    const std::string& data() const { return data_; }
    // Hands the loaded text over without a copy; data() is empty after.
    std::string takeData() { return std::exchange(data_, {}); }
    const std::string& location() const { return location_; }

  private:
    std::string data_;
    std::string location_;
    FetchId loading_ = 0;
};

}  // namespace runtime
