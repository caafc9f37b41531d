/*
 * Tests the saved application state across simulated launches. Each launch drops the singleton and
 * reopens the stores from a temporary folder, so later checks see what was really written, not
 * what remained in memory.
 */
#include "controllers/AppSaveState.h"

#include <gtest/gtest.h>

#include "Constants.h"
#include "support/TempDataFolder.h"

namespace {

// The singleton is reset on both sides of a test so no state leaks between tests. The folder is a
// member and is destroyed after TearDown, so it still exists during the last reset.
struct AppSaveStateTest : ::testing::Test {
    void SetUp() override { AppSaveState::resetForTesting(); }
    void TearDown() override { AppSaveState::resetForTesting(); }
    // A fresh run: a new instance over the stores as they are on disk.
    AppSaveState& newRun() {
        // The old instance goes first, so that the new one is created only after the stores have
        // been reopened.
        AppSaveState::resetForTesting();
        data.newRun();
        return AppSaveState::getInstance();
    }
    // Reads the store directly, bypassing AppSaveState, and returns a reference so tests can also
    // edit entries.
    runtime::Object& stored() {
        return runtime::LocalStore::getLocal(Constants::COOKIE_GAME_SETTINGS)->data();
    }
    testing_support::TempDataFolder data;
};

}  // namespace

TEST_F(AppSaveStateTest, FirstUseStoresAnIdAndTheVersion) {
    EXPECT_EQ(Constants::COOKIE_GAME_SETTINGS, std::string("quorvelfbapp_settings"));
    AppSaveState::getInstance().init();
    const std::string id = stored()["currentUserID"].toString();
    EXPECT_EQ(id.size(), 20u);
    // The permitted characters leave out the letters d, i, l and o.
    EXPECT_EQ(id.find_first_not_of("abcefghjkmnpqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_EQ(std::string(Constants::USER_ID), id);
    EXPECT_EQ(stored()["appversion"].toString(), "2.0.8");
    EXPECT_TRUE(AppSaveState::getInstance().firstTimeLaunch());
}

// One init counts one launch: a saved count of 4 becomes 5, and unrelated entries survive. With
// empty settings the count starts again at 1.
TEST_F(AppSaveStateTest, LaterUsesCountOnAndKeepOtherEntries) {
    AppSaveState::getInstance().init();
    auto settings = std::make_shared<runtime::Object>();
    (*settings)["nlaunch"] = 4;
    (*settings)["lastlaunchtime"] = "123";
    AppSaveState::getInstance().saveGameSettings(settings);
    newRun().init();
    data.newRun();  // read back from disk
    auto after = stored()["settings"].object();
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["nlaunch"].toInt(), 5);
    EXPECT_EQ((*after)["lastlaunchtime"].toString(), "123");

    AppSaveState::getInstance().saveGameSettings(std::make_shared<runtime::Object>());
    newRun().init();
    EXPECT_EQ(AppSaveState::getInstance().getIntSetting("nlaunch"), 1);
}

// The comparison goes character by character. "2.0.10" sorts before the current "2.0.8" because
// '1' is less than '8', so it asks for a reinit although its number is higher. A missing version
// does too; an equal or later text does not.
TEST_F(AppSaveStateTest, ReinitComparesVersionsAsText) {
    AppSaveState::getInstance().init();
    struct Case {
        const char* stored;
        bool reinit;
    };
    for (const Case c : {Case{"2.0.7", true}, Case{"2.0.10", true}, Case{nullptr, true},
                         Case{"2.0.8", false}, Case{"2.0.9", false}}) {
        if (c.stored) {
            stored()["appversion"] = c.stored;
        } else {
            stored().erase("appversion");
        }
        // The edit must reach the disk, because newRun reopens the stores.
        runtime::LocalStore::getLocal(Constants::COOKIE_GAME_SETTINGS)->flush();
        AppSaveState& state = newRun();
        state.init();
        EXPECT_EQ(state.reinit(), c.reinit) << (c.stored ? c.stored : "none");
    }
}

TEST_F(AppSaveStateTest, MissingValuesReadAsZeroOrEmpty) {
    AppSaveState& state = AppSaveState::getInstance();
    EXPECT_EQ(&state, &AppSaveState::getInstance());
    EXPECT_EQ(state.getStrSetting("nothing"), "");
    EXPECT_EQ(state.getIntSetting("nothing"), 0);
    EXPECT_EQ(state.getNumberSetting("nothing"), 0);
    try {
        // The instance obtained above still exists, so constructing another must throw.
        AppSaveState second;
        FAIL() << "a second instance was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "GameManager is a singleton that is only accessible via the \"getInstance\" "
                     "public property.");
    }
}
