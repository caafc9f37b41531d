/*
 * Starts the desktop host with different command lines while no display is named in the
 * environment, and checks its exit code and error text. A guard object clears the variables for
 * the length of the test, and a helper builds the argument array and runs the host's constructor.
 * The guard must exist before the first start.
 */
#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Takes the variables that name a display away for one test and puts them
// back afterwards.
class NoDisplay {
  public:
    NoDisplay() {
        for (const char* name : NAMES) {
            // The value is copied before unsetenv, which may invalidate the pointer. An unset
            // variable is kept as nullopt, apart from one set to an empty string.
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~NoDisplay() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            // saved_ follows the order of NAMES, so one index serves both.
            if (saved_[i]) setenv(NAMES[i], saved_[i]->c_str(), 1);
        }
    }

  private:
    static constexpr const char* NAMES[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::optional<std::string>> saved_;
};

struct Outcome {
    bool finished;
    int exitCode;
};

Outcome start(std::vector<std::string> args) {
    args.insert(args.begin(), "quorvel");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here on.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = int(args.size());
    host::DesktopHost desktop(argc, argv.data());
    return {desktop.finished(), desktop.exitCode()};
}

}  // namespace

// Without a display the host ends with an error instead of letting Qt abort;
// the options that need no window still work.
TEST(DesktopHost, WithoutADisplayOnlyTheOptionsRun) {
    NoDisplay none;
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {"the app", {}, 1},
        {"help", {"--help"}, 0},
        {"device list", {"--list-devices"}, 0},
        {"unknown device", {"--device", "no-such-phone"}, 2},
        {"option without its value", {"--data"}, 2},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Outcome run = start(c.args);
        // Capturing ends before the checks, so that their failure messages reach the real output.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        if (c.exitCode == 1) {
            EXPECT_NE(err.find("quorvel: no display to show the window on"), std::string::npos)
                << c.name << ": " << err;
        }
    }
}
