/*
 * Exercises LocalStore against real files: values and their kinds over a reopen, damaged files,
 * failed writes, file names, leftover temporaries and permissions. A store is fetched by name with
 * getLocal, changed through data() and written by flush; closeAll makes the next getLocal read
 * from disk again. The data folder is a process-wide setting, so tests that move it also set it
 * for whatever runs next. The final tests cover number conversion and the platform's default
 * folder.
 */
#include "runtime/LocalStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "runtime/Console.h"
#include "runtime/DataFolder.h"
#include "support/ScratchPath.h"
#include "support/TempDataFolder.h"

using runtime::LocalStore;
using runtime::Object;
using runtime::Value;

namespace {

// Starts a test with no folder on disk and no open stores, so nothing carries over from an earlier
// test. The folder itself is left for the store or the test to make.
class LocalStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::scratchPath("quorvel-store");
        std::filesystem::remove_all(dir_);
        runtime::DataFolder::set(dir_);
        LocalStore::closeAll();
    }
    void TearDown() override {
        LocalStore::closeAll();
        std::filesystem::remove_all(dir_);
    }
    // As the next run of the app would see the store.
    std::shared_ptr<LocalStore> reopen(const std::string& name) {
        // Without this, getLocal would hand back the instance already open and the file would go
        // unread.
        LocalStore::closeAll();
        return LocalStore::getLocal(name);
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(LocalStoreTest, ValuesSurviveARunAndKeepTheirKinds) {
    auto store = LocalStore::getLocal("quorvelfbapp");
    EXPECT_EQ(store->size(), 0);
    // Two calls with one name share one store, so changes made through either are seen by both.
    EXPECT_EQ(LocalStore::getLocal("quorvelfbapp"), store);
    auto settings = std::make_shared<Object>();
    (*settings)["nlaunch"] = 4;
    (*settings)["lastlaunchtime"] = "1700000000000";
    store->data()["settings"] = settings;
    store->data()["ratio"] = 0.5;
    store->data()["whole"] = 3.0;  // a real that happens to be whole stays a real
    store->data()["FirstTime"] = true;
    ASSERT_TRUE(store->flush());
    EXPECT_GT(store->size(), 0);

    auto again = reopen("quorvelfbapp");
    // The old pointer is still held here, so a new store cannot land at the same address and the
    // comparison is reliable.
    ASSERT_NE(again, store);
    auto loaded = again->data()["settings"].object();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE((*loaded)["nlaunch"].isInt());
    EXPECT_EQ((*loaded)["nlaunch"].toInt(), 4);
    EXPECT_EQ((*loaded)["lastlaunchtime"].toString(), "1700000000000");
    EXPECT_DOUBLE_EQ(again->data()["ratio"].toNumber(), 0.5);
    EXPECT_FALSE(again->data()["whole"].isInt());
    EXPECT_TRUE(again->data()["FirstTime"].toBool());
}

TEST_F(LocalStoreTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    std::filesystem::create_directories(dir_);
    // Written straight to the path the store uses, its name plus ".json", before the store is
    // first opened.
    std::ofstream(dir_ / "quorvelfbapp.json") << "{\"nlaunch\": 3, trailing garbage";
    std::vector<std::string> lines;
    auto previous = runtime::Console::setSink([&](const std::string& l) { lines.push_back(l); });
    auto store = LocalStore::getLocal("quorvelfbapp");
    runtime::Console::setSink(previous);
    EXPECT_TRUE(store->data().empty());
    EXPECT_EQ(store->size(), 0);
    // Stops the test here if nothing was logged, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("does not parse"), std::string::npos);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(aside, 1);
}

TEST_F(LocalStoreTest, AFailedFlushReportsAndKeepsTheOldFile) {
    auto store = LocalStore::getLocal("s");
    store->data()["a"] = 1;
    ASSERT_TRUE(store->flush());
    // Where the temporary file would go, a folder of that name stands in the
    // way: the write fails even for root, which ignores permissions.
    std::filesystem::create_directories(dir_ / "blocker");
    // The data folder now names what becomes a regular file, so nothing can be created beneath it.
    // The store was opened under dir_, so the failure also shows that flush goes by the folder set
    // at the time of the call.
    runtime::DataFolder::set(dir_ / "blocker" / "x");
    std::ofstream(dir_ / "blocker" / "x") << "not a folder";
    store->data()["a"] = 2;
    std::vector<std::string> lines;
    auto previous = runtime::Console::setSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(store->flush());
    runtime::Console::setSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot"), std::string::npos);
    runtime::DataFolder::set(dir_);
    // The 2 lived only in memory. It would turn up here if closing a store saved it, so this also
    // pins that closeAll discards unflushed changes.
    EXPECT_EQ(reopen("s")->data()["a"].toInt(), 1);
}

TEST_F(LocalStoreTest, NamesCannotReachOutsideTheDataFolder) {
    auto store = LocalStore::getLocal("../../etc/evil");
    store->data()["x"] = 1;
    ASSERT_TRUE(store->flush());
    // Slashes become underscores, and so does the leading dot: "../../etc/evil" turns into
    // "_._.._etc_evil", a single file name with no folders in it.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "_._.._etc_evil.json"));
}

TEST_F(LocalStoreTest, TheFirstStoreOfARunSweepsTheFlushesACrashCutShort) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_);
    const auto oldFile = [this](const std::string& name) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << "{}";
        // Set after the stream has closed, since writing would make the file young again. Age
        // matters to the sweep, so look-alikes must be old too, or they would survive for the
        // wrong reason.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        return path;
    };
    const fs::path stale = oldFile(".quorvel-4242-00000000deadbeef.part");
    // The user's files, some looking much like a temporary.
    const fs::path own[] = {oldFile("quorvelfbapp.json"),   oldFile("notes.tmp"),
                            oldFile("holiday.tmp-2023-07"), oldFile("other.json.tmp-4242-1"),
                            oldFile(".quorvel-notes.part"), oldFile(".quorvel-42-deadbeef.part")};
    // The right shape but just written, so only its age spares it.
    const fs::path young = dir_ / ".quorvel-4343-00000000cafef00d.part";
    std::ofstream(young) << "{";

    LocalStore::getLocal("quorvelfbapp");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(young)) << "a flush under way in another instance";
    for (const fs::path& p : own) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(LocalStoreTest, AStoreIsTheUsersAloneInAFolderOnlyTheUserMayEnter) {
    namespace fs = std::filesystem;
    // Folders the store makes are private; a umask that allows everything
    // changes nothing.
    runtime::DataFolder::set(dir_ / "data" / "quorvel");
    // Masks nothing out, so the modes found below are those the store asked for. The local
    // variable hides the function's name, hence the :: in the calls.
    const mode_t umask = ::umask(0);
    auto store = LocalStore::getLocal("mailaccount");
    store->data()["server"] = "smtp.example.org";
    // Kept in a variable so that the umask is restored before ASSERT_TRUE can leave the test.
    const bool flushed = store->flush();
    ::umask(umask);
    ASSERT_TRUE(flushed);
    const auto permissions = [](const fs::path& path) {
        return fs::status(path).permissions() & fs::perms::mask;
    };
    EXPECT_EQ(permissions(dir_ / "data" / "quorvel" / "mailaccount.json"),
              fs::perms::owner_read | fs::perms::owner_write);
    // SetUp removed dir_, so these three levels were all made anew, and the outer ones must be as
    // private as the innermost.
    for (const fs::path& folder : {dir_, dir_ / "data", dir_ / "data" / "quorvel"})
        EXPECT_EQ(permissions(folder), fs::perms::owner_all) << folder;
}

TEST(StoredNumbers, OutOfRangeRealsBecomeWholeNumbersAtTheEndOfTheRange) {
    struct Case {
        double stored;
        std::int64_t whole;
    };
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // Values past either end are clamped: 9.3e18 is just above the 64-bit maximum of about
    // 9.22e18. Fractions are cut towards zero, so -4.9 gives -4, not -5. NaN and infinity give 0.
    // A plain cast of NaN or an out-of-range value would be undefined behaviour.
    for (const Case& c :
         {Case{1e30, max}, Case{-1e30, min}, Case{9.3e18, max}, Case{4.9, 4}, Case{-4.9, -4},
          Case{std::nan(""), 0}, Case{std::numeric_limits<double>::infinity(), 0}}) {
        EXPECT_EQ(Value(c.stored).toInt(), c.whole) << c.stored;
    }
}

TEST(DataFolder, ThePlatformsFolderIsMadeTheUsersAloneEvenWhenAnEarlierRunLeftItOpen) {
    namespace fs = std::filesystem;
    // Where the data folder points once the test is over.
    const testing_support::TempDataFolder after;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path home = fs::temp_directory_path() / ("quorvel-xdg-" + std::to_string(::getpid()));
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards previous serves
    // only to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    for (const bool leftOpen : {true, false}) {
        fs::remove_all(home);
        fs::create_directories(home);
        if (leftOpen) {
            fs::create_directory(home / "quorvel");
            // Set explicitly, as the mode given by create_directory depends on the umask.
            fs::permissions(home / "quorvel", fs::perms(0755));
        }
        // An empty path drops the folder set earlier, so path() works out the platform's own
        // again, here under XDG_DATA_HOME.
        runtime::DataFolder::set({});
        EXPECT_EQ(runtime::DataFolder::path(), home / "quorvel");
        EXPECT_EQ(fs::status(home / "quorvel").permissions() & fs::perms::mask,
                  fs::perms::owner_all)
            << (leftOpen ? "left open" : "made");
    }
    // A variable that was unset is removed again, not left behind as an empty string.
    if (previous) {
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    runtime::DataFolder::set(after.path());
    fs::remove_all(home);
}
