/*
 * Keeps the settings in an in-memory object and hands it to a local store when a save is asked
 * for. init opens that store; until then the setters change memory only, since a save without a
 * store does nothing. The setters share one path that saves only when autoSave or the caller's
 * flag is set, and the getters share one lookup and replace a falsy value with zero or empty text.
 */
#include "controllers/AppSaveState.h"

#include <chrono>
#include <stdexcept>

#include "Constants.h"
#include "utils/Utils.h"

std::unique_ptr<AppSaveState> AppSaveState::_singleton;

namespace {
// Set by the constructor and cleared by the destructor, so a second instance throws while the
// first lives, and a new one can be made after resetForTesting.
bool exists = false;
}  // namespace

AppSaveState& AppSaveState::getInstance() {
    if (!_singleton) _singleton = std::make_unique<AppSaveState>();
    return *_singleton;
}

AppSaveState::AppSaveState() : _settings(std::make_shared<runtime::Object>()) {
    if (exists) {
        throw std::logic_error(
            "GameManager is a singleton that is only accessible via the \"getInstance\" public "
            "property.");
    }
    exists = true;
}

AppSaveState::~AppSaveState() {
    exists = false;
}

// References obtained from getInstance earlier dangle after this call.
void AppSaveState::resetForTesting() {
    _singleton.reset();
}

void AppSaveState::init() {
    cookieSettings = runtime::LocalStore::getLocal(Constants::COOKIE_GAME_SETTINGS);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    auto& data = cookieSettings->data();
    if (cookieSettings->size() <= 0) {
        Constants::USER_ID = Utils::getRandomStr(20);
        setIntSetting(LAUNCH_TIMES, 1);
        setSetting(LAST_LAUNCH, std::to_string(now));
        data["currentUserID"] = Constants::USER_ID;
        data["appversion"] = Constants::APP_VERSION;
    } else {
        // Has to come before the counter is read below, because that lookup goes to _settings.
        restoreGameState();
        // Read before appversion is overwritten below, or the comparison would see the current
        // version. A stored "2.0.7" sorts before "2.0.8" and sets _reinit, as does a missing or
        // non-text version.
        const auto version = data.find("appversion");
        _reinit = version == data.end() || !version->second.isString() ||
                  version->second.toString() < std::string(Constants::APP_VERSION);
        const auto id = data.find("currentUserID");
        Constants::USER_ID = id == data.end() ? std::string() : id->second.toString();
        setIntSetting(LAUNCH_TIMES, getIntSetting(LAUNCH_TIMES) + 1, true);
        data["appversion"] = Constants::APP_VERSION;
    }
    cookieSettings->flush();
}

runtime::Value AppSaveState::setting(const std::string& key) const {
    const auto it = _settings->find(key);
    return it == _settings->end() ? runtime::Value() : it->second;
}

void AppSaveState::stored(const std::string&, bool saveImmediate) {
    if (autoSave || saveImmediate) saveGameState();
}

void AppSaveState::setIntSetting(const std::string& key, std::int32_t value, bool saveImmediate) {
    (*_settings)[key] = int(value);
    stored(key, saveImmediate);
}

void AppSaveState::setSetting(const std::string& key, const std::string& value,
                              bool saveImmediate) {
    (*_settings)[key] = value;
    stored(key, saveImmediate);
}

void AppSaveState::setNumberSetting(const std::string& key, double value, bool saveImmediate) {
    (*_settings)[key] = value;
    stored(key, saveImmediate);
}

std::int32_t AppSaveState::getIntSetting(const std::string& key) const {
    const runtime::Value v = setting(key);
    return v.truthy() ? std::int32_t(v.toInt()) : 0;
}

double AppSaveState::getNumberSetting(const std::string& key) const {
    const runtime::Value v = setting(key);
    return v.truthy() ? v.toNumber() : 0;
}

std::string AppSaveState::getStrSetting(const std::string& key) const {
    const runtime::Value v = setting(key);
    return v.truthy() ? v.toString() : std::string();
}

void AppSaveState::saveGameSettings(const runtime::ObjectPtr& settings) {
    if (!cookieSettings) return;
    cookieSettings->data()["settings"] = settings;
    cookieSettings->flush();
}

runtime::ObjectPtr AppSaveState::getGameSettings() const {
    if (!cookieSettings) return nullptr;
    const auto it = cookieSettings->data().find("settings");
    return it == cookieSettings->data().end() ? nullptr : it->second.object();
}

// Replaces _settings, so changes not yet saved are dropped. With nothing stored it starts from a
// new empty object, which keeps _settings non-null for the setters and lookups that dereference
// it.
void AppSaveState::restoreGameState() {
    runtime::ObjectPtr stored = getGameSettings();
    _settings = stored ? stored : std::make_shared<runtime::Object>();
}

void AppSaveState::saveGameState() {
    saveGameSettings(_settings);
}

bool AppSaveState::firstTimeLaunch() const {
    return getIntSetting(LAUNCH_TIMES) == 1;
}
