/*
 * Drives the service against a temporary data folder and looks at the analytics.jsonl file it
 * leaves there. The folder is declared before the service, so it is destroyed after it.
 */
#include "device/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TempDataFolder.h"

TEST(AnalyticsService, WritesEventsButNeverTheKey) {
    testing_support::TempDataFolder data;
    device::AnalyticsService service;
    service.logEvent("before start");  // not started: nothing is written
    service.startSession("SECRET-KEY-123");
    service.setAppVersion("2.0.8");
    service.setUserId("abc");
    service.startTimedEvent("App_initial_load");
    std::ifstream in(data.path() / "analytics.jsonl");
    std::stringstream text;
    // The service is still alive here, so the event must reach the file without waiting for its
    // destructor.
    text << in.rdbuf();
    // Searching for only the start of the key also catches a shortened copy.
    EXPECT_EQ(text.str().find("SECRET"), std::string::npos);
    EXPECT_EQ(text.str().find("before start"), std::string::npos);
    EXPECT_NE(text.str().find("\"name\":\"App_initial_load\""), std::string::npos);
    EXPECT_NE(text.str().find("\"version\":\"2.0.8\""), std::string::npos);
}

TEST(AnalyticsService, AnEmptyKeyIsUnsupported) {
    testing_support::TempDataFolder data;
    device::AnalyticsService service;
    EXPECT_FALSE(device::AnalyticsService::isSupported(""));
    service.startSession("");
    service.logEvent("x");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "analytics.jsonl"));
}
