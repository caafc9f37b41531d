#include "device/NetworkInfo.h"

#include <gtest/gtest.h>

#include <QNetworkInformation>

#include "support/SuiteWidgetApplication.h"

namespace {

// The system's network monitor is loaded when the app first asks whether
// the network is there, not when the app makes its network information.
TEST(NetworkInfoTest, LoadsTheSystemsMonitorOnTheFirstQuestion) {
    testing_support::SuiteWidgetApplication::start();
    if (QNetworkInformation::instance()) GTEST_SKIP() << "a monitor is loaded already";
    const auto info = device::NetworkInfo::create();
    EXPECT_EQ(QNetworkInformation::instance(), nullptr);
    const bool supported = info->isSupported();
    if (QNetworkInformation::availableBackends().isEmpty()) {
        EXPECT_FALSE(supported);
    } else {
        EXPECT_TRUE(supported);
        EXPECT_NE(QNetworkInformation::instance(), nullptr);
    }
    testing_support::SuiteWidgetApplication::stop();
}

}  // namespace
