#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/LocalStore.h"
#include "runtime/Value.h"

// The settings store: a launch counter, the time of the first launch, a
// random user id of its own and the app version of the last run, kept in
// the local store named by Constants::COOKIE_GAME_SETTINGS.
class AppSaveState {
  public:
    static constexpr const char* LAUNCH_TIMES = "nlaunch";
    static constexpr const char* LAST_LAUNCH = "lastlaunchtime";

    // The one instance, made on first use.
    static AppSaveState& getInstance();
    // Fails when an instance exists already: only getInstance() makes one.
    AppSaveState();
    ~AppSaveState();
    AppSaveState(const AppSaveState&) = delete;
    AppSaveState& operator=(const AppSaveState&) = delete;

    // Opens the store and records this launch.
    void init();
    // The last init() found no stored version, or one that sorts before
    // the app's version as text.
    bool reinit() const { return _reinit; }

    void setIntSetting(const std::string& key, std::int32_t value, bool saveImmediate = false);
    void setSetting(const std::string& key, const std::string& value, bool saveImmediate = false);
    void setNumberSetting(const std::string& key, double value, bool saveImmediate = false);
    std::int32_t getIntSetting(const std::string& key) const;
    double getNumberSetting(const std::string& key) const;
    std::string getStrSetting(const std::string& key) const;
    runtime::Object& getAllSettings() { return *_settings; }

    void saveGameSettings(const runtime::ObjectPtr& settings);
    runtime::ObjectPtr getGameSettings() const;
    void restoreGameState();
    void saveGameState();
    bool firstTimeLaunch() const;

    bool autoSave = false;

    // Forgets the instance (tests: a new run).
    static void resetForTesting();

  private:
    runtime::Value setting(const std::string& key) const;
    void stored(const std::string& key, bool saveImmediate);

    static std::unique_ptr<AppSaveState> _singleton;
    bool _reinit = false;
    std::shared_ptr<runtime::LocalStore> cookieSettings;
    runtime::ObjectPtr _settings;
};
