/*
 * Keeps a persistent schedule of notifications and presents an entry once its fireDate is reached.
 * Changes go through schedule(), are flushed by save() and are followed by armTimer(), which sets
 * one clock timer for the earliest entry. The timer runs checkDue(), which removes the due
 * entries, rearms and hands them to the presenter. The presenter receives no code, so presenting_
 * carries it to showOnDesktop(), and a click comes back through userActed().
 */
#include "device/LocalNotifications.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <chrono>

#include "runtime/Console.h"
#include "runtime/LocalStore.h"

namespace device {

namespace {

// Long waits are checked in steps, so a changed system clock is noticed.
constexpr double MAX_WAIT_MS = 60.0 * 1000;

// A reference into the store's own data: edits through it change the stored object directly, and
// save() then flushes them.
runtime::Object& schedule() {
    return runtime::LocalStore::getLocal("notifications")->data();
}
void save() {
    runtime::LocalStore::getLocal("notifications")->flush();
}

runtime::Value toValue(const Notification& n) {
    auto o = std::make_shared<runtime::Object>();
    (*o)["iconType"] = n.iconType;
    (*o)["actionLabel"] = n.actionLabel;
    (*o)["alertPolicy"] = n.alertPolicy;
    (*o)["repeatAlertUntilAcknowledged"] = n.repeatAlertUntilAcknowledged;
    (*o)["title"] = n.title;
    (*o)["body"] = n.body;
    (*o)["fireDate"] = n.fireDate;
    (*o)["numberAnnotation"] = n.numberAnnotation;
    return o;
}

Notification fromValue(const runtime::Value& v) {
    Notification n;
    const auto o = v.object();
    // A value that is not an object gives the defaults, so its fireDate is 0.
    if (!o) return n;
    auto get = [&](const char* key) {
        auto it = o->find(key);
        // A missing key becomes a default Value and goes through the same conversions as a stored
        // one.
        return it == o->end() ? runtime::Value() : it->second;
    };
    n.iconType = get("iconType").toString();
    n.actionLabel = get("actionLabel").toString();
    n.alertPolicy = get("alertPolicy").toString();
    n.repeatAlertUntilAcknowledged = get("repeatAlertUntilAcknowledged").toBool();
    n.title = get("title").toString();
    n.body = get("body").toString();
    n.fireDate = get("fireDate").toNumber();
    n.numberAnnotation = int(get("numberAnnotation").toInt());
    return n;
}

double systemNow() {
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

}  // namespace

LocalNotifications::LocalNotifications(Presenter presenter, Now now)
    : presenter_(presenter ? std::move(presenter)
                           : Presenter([this](const Notification& n) { showOnDesktop(n); })),
      now_(now ? std::move(now) : Now(systemNow)) {
    // Runs last because it uses presenter_ and now_, and may present overdue entries while still
    // inside the constructor.
    checkDue();
}

LocalNotifications::~LocalNotifications() {
    // The timer's callback holds `this`, so it must not outlive the object.
    if (timer_) runtime::Clock::instance().cancel(timer_);
}

void LocalNotifications::notifyUser(const std::string& code, const Notification& notification) {
    schedule()[code] = toValue(notification);
    save();
    armTimer();
}

void LocalNotifications::cancel(const std::string& code) {
    schedule().erase(code);
    save();
    armTimer();
}

void LocalNotifications::cancelAll() {
    schedule().clear();
    save();
    armTimer();
}

bool LocalNotifications::scheduled(const std::string& code, Notification* out) const {
    auto it = schedule().find(code);
    if (it == schedule().end()) return false;
    if (out) *out = fromValue(it->second);
    return true;
}

void LocalNotifications::checkDue() {
    const double now = now_();
    std::vector<std::pair<std::string, Notification>> due;
    // Due entries are copied out first, since erasing inside this loop would invalidate its
    // iterator.
    for (const auto& [code, value] : schedule()) {
        Notification n = fromValue(value);
        if (n.fireDate <= now) due.emplace_back(code, n);
    }
    for (const auto& [code, n] : due) schedule().erase(code);
    if (!due.empty()) save();
    armTimer();
    // Presented only after the entries are erased and saved and the timer is set. The loop walks
    // the local copy, so a presenter may schedule or cancel without disturbing it.
    for (const auto& [code, n] : due) {
        presenting_ = code;
        presenter_(n);
    }
}

void LocalNotifications::showOnDesktop(const Notification& n) {
    // The desktop's notification area, where there is one; a click on the
    // message counts as the user acting on it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QSystemTrayIcon::isSystemTrayAvailable()) {
        runtime::Console::write("Notification: " + n.title);
        return;
    }
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        // The click signal does not say which message it belongs to, so the last one shown is
        // taken.
        QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, tray_.get(),
                         [this] { userActed(lastShown_); });
        tray_->show();
    }
    lastShown_ = presenting_;
    tray_->showMessage(QString::fromStdString(n.title), QString::fromStdString(n.body));
}

void LocalNotifications::userActed(const std::string& code) {
    dispatchEvent(NOTIFICATION_ACTION, code);
}

void LocalNotifications::armTimer() {
    // An id of 0 means no timer is set.
    if (timer_) runtime::Clock::instance().cancel(timer_);
    timer_ = 0;
    // Stays at -1 when the schedule is empty, and then no timer is set.
    double next = -1;
    for (const auto& [code, value] : schedule()) {
        const double at = fromValue(value).fireDate;
        if (next < 0 || at < next) next = at;
    }
    if (next < 0) return;
    // An overdue date waits 0 ms. One 150 s ahead waits 60, 60 and then 30 s: at the first two
    // wake-ups checkDue() does not find it due and rearms.
    const double wait = std::min(std::max(next - now_(), 0.0), MAX_WAIT_MS);
    timer_ = runtime::Clock::instance().schedule(wait, [this] {
        timer_ = 0;
        checkDue();
    });
}

}  // namespace device
