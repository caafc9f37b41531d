/*
 * Schedules notifications under two times that the tests move by hand: the value of now, which the
 * service asks for, and the manual clock, which runs its timers. While a service is alive both are
 * moved by the same amount. A new run of the data folder between two services plays a restart.
 */
#include "device/LocalNotifications.h"

#include <gtest/gtest.h>

#include "runtime/ManualClock.h"
#include "support/TempDataFolder.h"

using device::LocalNotifications;
using device::Notification;

namespace {

struct LocalNotificationsTest : ::testing::Test {
    // The callbacks refer to the fixture, so a service already made sees later changes of now.
    std::unique_ptr<LocalNotifications> make() {
        return std::make_unique<LocalNotifications>(
            [this](const Notification& n) { shown.push_back(n.title); }, [this] { return now; });
    }
    Notification at(double when) {
        Notification n;
        n.title = "How about time off to have fun?";
        n.fireDate = when;
        n.numberAnnotation = 1;
        return n;
    }
    testing_support::TempDataFolder data;
    runtime::ManualClock::Scope clock;
    double now = 1e12;
    std::vector<std::string> shown;
};

}  // namespace

TEST_F(LocalNotificationsTest, ADueNotificationIsShownOnceWhileRunning) {
    auto n = make();
    n->notifyUser("NOTIFICATION_CODE_001", at(now + 90'000));
    Notification stored;
    ASSERT_TRUE(n->scheduled("NOTIFICATION_CODE_001", &stored));
    EXPECT_EQ(stored.numberAnnotation, 1);
    now += 60'000;
    clock->advance(60'000);
    EXPECT_TRUE(shown.empty());
    // Of the 90,000 ms, 60,000 have passed with nothing shown; these 30,000 reach the due time
    // exactly.
    now += 30'000;
    clock->advance(30'000);
    EXPECT_EQ(shown.size(), 1u);
    now += 600'000;
    clock->advance(600'000);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(n->scheduled("NOTIFICATION_CODE_001"));
}

TEST_F(LocalNotificationsTest, TheScheduleSurvivesARunAndCancelAllEmptiesIt) {
    // The temporary service dies at the end of this statement, so the schedule must be saved by
    // then.
    make()->notifyUser("NOTIFICATION_CODE_001", at(now + 5 * 86'400'000.0));
    data.newRun();
    auto n = make();
    EXPECT_TRUE(n->scheduled("NOTIFICATION_CODE_001"));
    n->cancelAll();
    data.newRun();
    EXPECT_FALSE(make()->scheduled("NOTIFICATION_CODE_001"));
}

TEST_F(LocalNotificationsTest, ANotificationDueWhileTheAppWasClosedShowsAtLaunch) {
    make()->notifyUser("NOTIFICATION_CODE_001", at(now + 1000));
    data.newRun();
    // Only now moves: the notification is 4,000 ms late and must show without any timer being run.
    now += 5000;
    auto n = make();
    EXPECT_EQ(shown.size(), 1u);
}
