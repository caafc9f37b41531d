#pragma once

#include <map>
#include <memory>
#include <string>

namespace device {

// The analytics service: events written as JSON lines to "analytics.jsonl"
// in the data folder. The application key only identifies the app to the
// service: it is never written or logged, only a short fingerprint of it.
class AnalyticsService {
  public:
    using Props = std::map<std::string, std::string>;

    // Supported when the build supplies a key.
    static bool isSupported(const std::string& key) { return !key.empty(); }

    void startSession(const std::string& key);
    void setAppVersion(const std::string& version) { version_ = version; }
    void setUserId(const std::string& userId) { userId_ = userId; }

    void logEvent(const std::string& name, const Props& props = {});
    void startTimedEvent(const std::string& name, const Props& props = {});
    void endTimedEvent(const std::string& name, const Props& props = {});

    bool started() const { return !fingerprint_.empty(); }

  private:
    void write(const std::string& kind, const std::string& name, const Props& props);

    std::string fingerprint_;
    std::string version_;
    std::string userId_;
};

}  // namespace device
