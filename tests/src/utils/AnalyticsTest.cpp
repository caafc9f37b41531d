/*
 * Checks that the analytics object exists once per process, refuses direct construction, and
 * writes no file while its service is not started. Both tests reset the shared instance before and
 * after use, so neither sees the other's state.
 */
#include "utils/Analytics.h"

#include <gtest/gtest.h>

#include "support/TempDataFolder.h"

TEST(Analytics, OneInstanceAndItsEventNames) {
    Analytics::resetForTesting();
    Analytics& a = Analytics::getInstance();
    EXPECT_EQ(&a, &Analytics::getInstance());
    try {
        Analytics second;
        // FAIL leaves the test at once and skips the final reset, which the reset opening each
        // test makes up for.
        FAIL() << "a second instance was made";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "StateManager is a singleton that is only accessible via the \"getInstance\" "
                     "public property.");
    }
    EXPECT_EQ(Analytics::eventName("A", "B"), "[A] : B");
    Analytics::resetForTesting();
}

TEST(Analytics, WithoutAStartedServiceNothingIsWritten) {
    testing_support::TempDataFolder data;
    Analytics::resetForTesting();
    Analytics::getInstance().init("user");  // this build has no analytics key
    Analytics::getInstance().startTimedEvent("App_initial_load");
    EXPECT_FALSE(Analytics::getInstance().supported());
    EXPECT_FALSE(std::filesystem::exists(data.path() / "analytics.jsonl"));
    Analytics::resetForTesting();
}
