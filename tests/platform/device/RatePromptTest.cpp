/*
 * Walks the rating question through launches, events and days, with time held in now and alerts
 * caught by fake dialogs. Each prompt made here shares the data folder, so counts carry over from
 * one to the next, and the store addresses it opens are collected in opened.
 */
#include "device/RatePrompt.h"

#include <gtest/gtest.h>

#include "support/FakeDialogs.h"
#include "support/TempDataFolder.h"

using device::RatePrompt;
using testing_support::FakeDialogs;

namespace {

constexpr double DAY = 24.0 * 60 * 60 * 1000;

struct RatePromptTest : ::testing::Test {
    RatePrompt make() {
        // The tests bear out three of the numbers: 2 days and 12 uses before the first question,
        // then 7 days after "Later".
        RatePrompt::Config c{"123",
                             "Rate Quorvel",
                             "We hope you enjoy the app. Please, rate it!",
                             "Rate now",
                             "Later",
                             "",
                             2,
                             12,
                             0,
                             7};
        RatePrompt prompt(
            dialogs, [this](const std::string& a) { opened.push_back(a); }, [this] { return now; });
        prompt.configure(c);
        return prompt;
    }
    testing_support::TempDataFolder data;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::vector<std::string> opened;
    double now = 1000 * DAY;
};

}  // namespace

TEST_F(RatePromptTest, AsksOnlyAfterEnoughDaysAndUses) {
    {
        auto prompt = make();
        for (int i = 0; i < 12; ++i) prompt.logLaunch();
        EXPECT_TRUE(dialogs->alerts.empty());  // 12 uses, but not 2 days yet
    }
    // Both conditions now rest on saved data: 2 days since the first prompt, and 12 launches plus
    // one, which makes 13.
    data.newRun();
    now += 2 * DAY;
    auto prompt = make();
    prompt.logLaunch();
    EXPECT_EQ(prompt.launches(), 13);
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].buttons, (std::vector<std::string>{"Rate now", "Later"}));
}

TEST_F(RatePromptTest, LaterWaitsTheReminderDaysRateNowOpensTheStoreOnce) {
    auto prompt = make();
    // The prompt is made before time moves, as the days count from then; the twelfth launch
    // therefore asks.
    now += 3 * DAY;
    for (int i = 0; i < 12; ++i) prompt.logLaunch();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    dialogs->press(1);
    now += 6 * DAY;
    prompt.logLaunch();
    EXPECT_EQ(dialogs->alerts.size(), 1u);
    // Six days after "Later" were too few. This makes seven, and an event can ask just as a launch
    // can.
    now += 1 * DAY;
    prompt.logEvent();
    ASSERT_EQ(dialogs->alerts.size(), 2u);
    dialogs->press(0);
    EXPECT_EQ(opened, (std::vector<std::string>{prompt.storeAddress()}));
    now += 100 * DAY;
    prompt.logLaunch();
    EXPECT_EQ(dialogs->alerts.size(), 2u);
}
