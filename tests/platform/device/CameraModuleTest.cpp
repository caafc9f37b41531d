/*
 * Checks which class stands behind the desktop camera screen and what a screen does when its
 * module's file does not exist. The first test reads the dynamic type of the created screen; the
 * second captures the console while two screens are made, then follows a launch to its end on the
 * manual clock.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "device/CameraModule.h"
#include "runtime/Console.h"
#include "runtime/ManualClock.h"
#include "support/ScratchPath.h"

namespace {

// The demangler allocates its result with malloc, so the pointer releases it with std::free. On a
// nonzero status the mangled name is returned as it is.
std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? name.get() : type.name();
}

}  // namespace

TEST(CameraModuleTest, TheDesktopCameraScreenComesFromTheModule) {
    const auto screen = device::CameraScreen::create();
    ASSERT_NE(screen, nullptr);
    // This program has no camera screen of its own: only the module defines it.
    EXPECT_EQ(typeName(typeid(*screen)), "device::QtCameraScreen");
}

TEST(CameraModuleTest, WithoutItsModuleTheCameraIsNotSupportedAndSaysWhyOnce) {
    runtime::ManualClock::Scope clock;
    std::vector<std::string> lines;
    const auto previous =
        runtime::Console::setSink([&](const std::string& line) { lines.push_back(line); });
    const std::string file = testing_support::scratchPath("no-such-camera-module", ".so").string();
    const device::CameraModule missing(file);
    const auto first = missing.make();
    const auto second = missing.make();
    // The sink refers to a local vector, so the earlier sink goes back before the checks, where a
    // failed assertion could leave the test early.
    runtime::Console::setSink(previous);

    EXPECT_FALSE(first->isSupported());
    EXPECT_FALSE(second->isSupported());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];

    // Launched anyway, it ends in an error rather than never.
    std::vector<std::string> heard;
    for (const char* type : {device::CameraScreen::COMPLETE, device::CameraScreen::CANCEL,
                             device::CameraScreen::ERROR}) {
        first->addEventListener(type, [&](runtime::Event& e) { heard.push_back(e.type); });
    }
    first->launch("image");
    // Lets an ending put off to a later turn arrive. Comparing the whole list also rules out a
    // second event.
    clock->flush();
    EXPECT_EQ(heard, std::vector<std::string>{device::CameraScreen::ERROR});
}
