/*
 * Loads files through URLLoader and checks that results arrive as events, never inside load
 * itself. The fixture points the app folder at a scratch directory, and the manual clock holds the
 * work back until flush is called. A test therefore adds its listeners, calls load, flushes, and
 * then looks at what the listeners captured. The last test covers how log joins its arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "log.h"
#include "runtime/AppFolder.h"
#include "runtime/Console.h"
#include "runtime/ManualClock.h"
#include "runtime/URLLoader.h"
#include "support/ScratchPath.h"

using runtime::Event;
using runtime::URLLoader;

namespace {

// Gives a test its own app folder holding data/a.txt. The app folder is process-wide, so the
// earlier path is kept and put back in TearDown. The clock scope is a member, so it is in place
// before SetUp and lasts until after TearDown.
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::scratchPath("quorvel-loader-test");
        std::filesystem::create_directories(dir_ / "data");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test loads it.
        std::ofstream(dir_ / "data" / "a.txt") << "hello";
        previous_ = runtime::AppFolder::path();
        runtime::AppFolder::set(dir_);
    }
    void TearDown() override {
        runtime::AppFolder::set(previous_);
        std::filesystem::remove_all(dir_);
    }
    runtime::ManualClock::Scope clock_;
    std::filesystem::path dir_, previous_;
};

}  // namespace

TEST_F(LoaderTest, LoadsTextRelativeToTheAppFolderOnALaterTurn) {
    URLLoader loader;
    std::string got;
    loader.addEventListener(URLLoader::COMPLETE, [&](Event& e) {
        EXPECT_EQ(e.target, &loader);
        got = loader.data();
    });
    loader.load("data/a.txt");
    EXPECT_EQ(got, "");
    clock_->flush();
    EXPECT_EQ(got, "hello");
}

// A file of many read parts, of a size that is no multiple of a part, comes
// whole and in order.
TEST_F(LoaderTest, LoadsALargeFileWhole) {
    std::string text;
    // Counting numbers make the text differ all along, so a swapped or repeated part would show.
    // The loop stops at the first size not below the limit, 1300006 bytes.
    for (std::size_t i = 0; text.size() < 1300000; ++i) text += std::to_string(i) + ' ';
    std::ofstream(dir_ / "data" / "large.txt", std::ios::binary) << text;
    URLLoader loader;
    std::string got;
    loader.addEventListener(URLLoader::COMPLETE, [&](Event&) { got = loader.data(); });
    loader.load("data/large.txt");
    clock_->flush();
    EXPECT_EQ(got.size(), text.size());
    // Compared as a bool so that a failure does not print two texts of over a megabyte.
    EXPECT_TRUE(got == text);
}

TEST_F(LoaderTest, ErrorsComeAsEventsWithTheirCause) {
    struct Case {
        const char* location;
        const char* causeContains;
    };
    // The first path is acceptable but has no file behind it; the other two are refused as
    // locations, one for leaving the app folder, one for being empty. The differing causes tell
    // the two failures apart.
    for (const Case& c :
         {Case{"data/missing.txt", "cannot open"},
          Case{"../outside.txt", "not a readable location"}, Case{"", "not a readable location"}}) {
        URLLoader loader;
        std::string cause;
        bool complete = false;
        loader.addEventListener(URLLoader::IO_ERROR,
                                [&](Event& e) { cause = e.dataAs<std::string>(); });
        loader.addEventListener(URLLoader::COMPLETE, [&](Event&) { complete = true; });
        loader.load(c.location);
        clock_->flush();
        EXPECT_FALSE(complete) << c.location;
        EXPECT_NE(cause.find(c.causeContains), std::string::npos) << c.location << ": " << cause;
    }
}

TEST_F(LoaderTest, ALoaderDestroyedBeforeCompletionSendsNothing) {
    bool called = false;
    {
        // The inner scope destroys the loader after load but before the flush, while its work is
        // still pending.
        URLLoader loader;
        loader.addEventListener(URLLoader::COMPLETE, [&](Event&) { called = true; });
        loader.load("data/a.txt");
    }
    clock_->flush();
    EXPECT_FALSE(called);
}

TEST(Log, JoinsAnyValuesIntoOneConsoleLine) {
    std::vector<std::string> lines;
    auto previous = runtime::Console::setSink([&](const std::string& l) { lines.push_back(l); });
    log("ContentFailed:", 3, 1.5, std::string("x"));
    // The sink captures lines by reference, so it must be replaced before lines goes out of scope.
    runtime::Console::setSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"ContentFailed: 3 1.5 x"}));
}
