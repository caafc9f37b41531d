#pragma once

#include <memory>
#include <string>

#include "device/ServiceFactory.h"
#include "runtime/Clock.h"
#include "runtime/EventDispatcher.h"

class QSystemTrayIcon;

namespace device {

// One local notification as the app schedules it.
struct Notification {
    std::string iconType;
    std::string actionLabel;
    std::string alertPolicy;
    bool repeatAlertUntilAcknowledged = false;
    std::string title;
    std::string body;
    double fireDate = 0;  // milliseconds since 1970
    int numberAnnotation = 0;
};

// Local notifications kept by the app itself: a schedule persisted in the
// local store "notifications", one entry per code. A notification falls due
// while the app runs (checked by a timer) or is found due at the next launch;
// it is then handed to the presenter and dropped from the schedule. The
// presenter reports the user's action by sending NOTIFICATION_ACTION.
class LocalNotifications : public runtime::EventDispatcher {
  public:
    static constexpr const char* NOTIFICATION_ACTION = "notificationAction";
    using Presenter = std::function<void(const Notification&)>;
    using Now = std::function<double()>;

    explicit LocalNotifications(Presenter presenter = {}, Now now = {});
    ~LocalNotifications() override;

    // Our own schedule works everywhere; tests install their own instance
    // (with a fixed clock) through Factory.
    using Factory = ServiceFactory<LocalNotifications>;
    static std::unique_ptr<LocalNotifications> create() {
        return Factory::make([] { return std::make_unique<LocalNotifications>(); });
    }

    virtual void notifyUser(const std::string& code, const Notification& notification);
    void cancel(const std::string& code);
    virtual void cancelAll();
    // The scheduled notification under `code`, if any.
    bool scheduled(const std::string& code, Notification* out = nullptr) const;
    // Shows whatever is due now; called by the timer and at construction.
    void checkDue();

    // Called by the presenter when the user acted on a shown notification.
    void userActed(const std::string& code);

  private:
    void armTimer();
    void showOnDesktop(const Notification& notification);

    Presenter presenter_;
    Now now_;
    runtime::Clock::Id timer_ = 0;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::string presenting_;  // code of the notification being shown
    std::string lastShown_;
};

}  // namespace device
