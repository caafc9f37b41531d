#pragma once

#include <map>
#include <memory>
#include <string>

#include "device/AnalyticsService.h"

// The app's access to the analytics service: started once at start-up with
// the platform's application key, the app version and a user id.
class Analytics {
  public:
    using Props = device::AnalyticsService::Props;

    static Analytics& getInstance();
    // Fails when an instance exists already: only getInstance() makes one.
    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Only on iOS and Android, with that platform's key.
    void init(const std::string& userid);
    // Logs "[" + logWhere + "] : " + logWhat.
    void logEvent(const std::string& logWhere, const std::string& logWhat, const Props& props = {});
    static std::string eventName(const std::string& logWhere, const std::string& logWhat) {
        return "[" + logWhere + "] : " + logWhat;
    }
    void startTimedEvent(const std::string& logWhat, const Props& props = {});
    void endTimedEvent(const std::string& logWhat, const Props& props = {});

    // The service behind it; tests look at what it was given.
    device::AnalyticsService& service() { return service_; }
    bool supported() const;

    static void resetForTesting();

  private:
    static std::unique_ptr<Analytics> instance_;
    device::AnalyticsService service_;
};
