#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/Dialogs.h"
#include "device/ServiceFactory.h"

namespace device {

// Asks the user to rate the app, by its own schedule: once at least
// `daysUntilPrompt` days have passed since the first launch, at least
// `usesUntilPrompt` launches and `eventsUntilPrompt` significant events were
// counted, and, after "later", `daysBeforeReminding` more days. Counts and
// dates are kept in the local store "rateprompt". A prompt answered with the
// accept label opens the store page and is not shown again.
class RatePrompt {
  public:
    struct Config {
        std::string appId;
        std::string title;
        std::string message;
        std::string acceptLabel;
        std::string laterLabel;
        std::string declineLabel;  // no third button when empty
        int daysUntilPrompt = 0;
        int usesUntilPrompt = 0;
        int eventsUntilPrompt = 0;
        int daysBeforeReminding = 0;
    };
    using Opener = std::function<void(const std::string& address)>;
    // Milliseconds since 1970.
    using Now = std::function<double()>;

    explicit RatePrompt(std::shared_ptr<Dialogs> dialogs, Opener opener = {}, Now now = {});
    virtual ~RatePrompt() = default;

    // Supported when the build names the store application.
    static bool isSupported();
    // The prompt over `dialogs`, or null where unsupported; tests install
    // their own through Factory.
    using Factory = ServiceFactory<RatePrompt>;
    static std::unique_ptr<RatePrompt> create(std::shared_ptr<Dialogs> dialogs);

    virtual void configure(Config config) { config_ = std::move(config); }
    virtual void logLaunch();
    virtual void logEvent();

    int launches() const;
    int events() const;
    const Config& config() const { return config_; }
    std::string storeAddress() const;

  private:
    void maybePrompt();
    void answer(int button);

    Config config_;
    std::shared_ptr<Dialogs> dialogs_;
    Opener opener_;
    Now now_;
    bool prompting_ = false;
};

}  // namespace device
