/*
 * Counts launches and significant events in the local store and asks for a rating once the
 * configured thresholds are met. Both log methods save their count and then call maybePrompt(), so
 * whichever condition is met last brings up the prompt. answer() records the choice in the same
 * store, which later checks read. configure() has to come before the first log call, because the
 * default thresholds are all zero and hold at once.
 */
#include "device/RatePrompt.h"

#include <QDesktopServices>
#include <QUrl>
#include <chrono>

#include "BuildSettings.h"
#include "runtime/LocalStore.h"

namespace device {

namespace {

constexpr double DAY_MS = 24.0 * 60 * 60 * 1000;

runtime::Object& state() {
    return runtime::LocalStore::getLocal("rateprompt")->data();
}
void save() {
    runtime::LocalStore::getLocal("rateprompt")->flush();
}

double systemNow() {
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

}  // namespace

RatePrompt::RatePrompt(std::shared_ptr<Dialogs> dialogs, Opener opener, Now now)
    : dialogs_(std::move(dialogs)),
      opener_(opener ? std::move(opener) : Opener([](const std::string& address) {
          QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
      })),
      now_(now ? std::move(now) : Now(systemNow)) {
    auto& s = state();
    // Written only when no date is stored, so later launches go on counting from the first one.
    if (!s["firstLaunch"].isNumber()) {
        s["firstLaunch"] = now_();
        save();
    }
}

bool RatePrompt::isSupported() {
    return settings::STORE_APP_ID[0] != '\0';
}

std::unique_ptr<RatePrompt> RatePrompt::create(std::shared_ptr<Dialogs> dialogs) {
    return Factory::make(
        [dialogs] { return isSupported() ? std::make_unique<RatePrompt>(dialogs) : nullptr; });
}

std::string RatePrompt::storeAddress() const {
    return "https://apps.apple.com/app/id" + config_.appId;
}

int RatePrompt::launches() const {
    return int(state()["launches"].toInt());
}
int RatePrompt::events() const {
    return int(state()["events"].toInt());
}

void RatePrompt::logLaunch() {
    state()["launches"] = launches() + 1;
    save();
    maybePrompt();
}

void RatePrompt::logEvent() {
    state()["events"] = events() + 1;
    save();
    maybePrompt();
}

void RatePrompt::maybePrompt() {
    auto& s = state();
    if (prompting_ || s["done"].truthy() || !dialogs_ || !dialogs_->isSupported()) return;
    const double now = now_();
    // With daysUntilPrompt at 3, nothing shows until 3 * 86,400,000 = 259,200,000 ms after the
    // first launch.
    if (now - s["firstLaunch"].toNumber() < config_.daysUntilPrompt * DAY_MS) return;
    if (launches() < config_.usesUntilPrompt || events() < config_.eventsUntilPrompt) return;
    if (s["remindAfter"].isNumber() && now < s["remindAfter"].toNumber()) return;
    std::vector<std::string> buttons{config_.acceptLabel, config_.laterLabel};
    if (!config_.declineLabel.empty()) buttons.push_back(config_.declineLabel);
    prompting_ = true;
    dialogs_->showAlert(config_.title, config_.message, buttons, [this](int b) { answer(b); });
}

// The index follows the order of the buttons: 0 accepts, 1 is later, 2 declines and exists only
// with a decline label. Anything else, such as the -1 QtDialogs gives when no button matches,
// counts as later.
void RatePrompt::answer(int button) {
    prompting_ = false;
    auto& s = state();
    if (button == 0) {
        s["done"] = true;
        opener_(storeAddress());
    } else if (button == 2) {
        s["done"] = true;
    } else {
        s["remindAfter"] = now_() + config_.daysBeforeReminding * DAY_MS;
    }
    save();
}

}  // namespace device
