/*
 * Runs the analytics service over a temporary data folder and reads back the JSON-lines file it
 * leaves there. One test checks what reaches the file once a session has started, and what must
 * stay out of it; the other checks that an empty key leaves no file behind.
 */
#include "device/AnalyticsService.h"

#include <gtest/gtest.h>

#include "support/TempDataFolder.h"
#include "support/TestPaths.h"

TEST(AnalyticsService, WritesEventsButNeverTheKey) {
    testing_support::TempDataFolder data;
    device::AnalyticsService service;
    service.logEvent("before start");  // not started: nothing is written
    service.startSession("SECRET-KEY-123");
    service.setAppVersion("2.0.8");
    service.setUserId("abc");
    service.startTimedEvent("App_initial_load");
    // Read while the service is still alive, so the events must reach the file without the help of
    // its destructor.
    const std::string text = testing_support::readFile(data.path() / "analytics.jsonl");
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    EXPECT_EQ(text.find("before start"), std::string::npos);
    EXPECT_NE(text.find("\"name\":\"App_initial_load\""), std::string::npos);
    EXPECT_NE(text.find("\"version\":\"2.0.8\""), std::string::npos);
}

TEST(AnalyticsService, AnEmptyKeyIsUnsupported) {
    testing_support::TempDataFolder data;
    device::AnalyticsService service;
    EXPECT_FALSE(device::AnalyticsService::isSupported(""));
    service.startSession("");
    service.logEvent("x");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "analytics.jsonl"));
}
