/*
 * Checks the keychain store where no secret service can be reached, and the fake that takes its
 * place in other tests. The suite first turns the home folders and the bus address towards a
 * temporary folder, and puts the old values back at its end. Requests are made in a row and their
 * answers gathered on later turns, so the tests can check the order of the answers, what they hold
 * and that no secret lands in a file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/SecretStore.h"
#include "device/SecretStoreKeychain.h"
#include "runtime/ManualClock.h"
#include "support/EventLoop.h"
#include "support/FakeSecretStore.h"
#include "support/TestPaths.h"

using namespace testing_support;

namespace {

// The store runs where no secret service answers: the session bus points at
// nothing and every folder a plain-file fallback could use is a temporary
// one, which the tests then search for the secrets.
class SecretStoreKeychainTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        home_ = new QTemporaryDir();
        const std::string home = home_->path().toStdString();
        setVariable("HOME", home);
        setVariable("XDG_CONFIG_HOME", home + "/config");
        setVariable("XDG_DATA_HOME", home + "/data");
        // Nothing makes this socket in the fresh folder, so a connection to the bus has nowhere to
        // go.
        setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
        // The suite shares its program with others: it makes the application
        // only where none runs yet, and deletes only the one it made.
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
            // both must outlive this function.
            static int argc = 1;
            static char name[] = "test_secretstore";
            static char* argv[] = {name, nullptr};
            app_ = new QCoreApplication(argc, argv);
        }
    }
    static void TearDownTestSuite() {
        // Deletions that were put off are carried out while the application still exists. Where
        // another suite made the application, app_ is null and the delete below does nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app_;
        app_ = nullptr;
        delete home_;
        home_ = nullptr;
        // The suites after this one find the environment as it was.
        for (const auto& [name, value] : saved_) {
            // A variable that was not set is removed again, which is not the same as setting it to
            // an empty text.
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        saved_.clear();
    }

    // Use it once for each name. A second call would save the value set by the first, and the
    // teardown, which goes through saved_ from front to back, would leave that value in place.
    static void setVariable(const std::string& name, const std::string& value) {
        const char* before = std::getenv(name.c_str());
        // The old value is copied before setenv runs, since that call may make the pointer from
        // getenv invalid.
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    static bool anyFileHolds(const std::string& text) {
        return testing_support::folderHolds(home_->path().toStdString(), text);
    }

    static inline QCoreApplication* app_ = nullptr;
    static inline QTemporaryDir* home_ = nullptr;
    static inline std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(SecretStoreKeychainTest, KeepsSecretsInMemoryWhereNoSecretServiceAnswers) {
    device::SecretStoreKeychain store("QuorvelTest", 3000);
    std::vector<std::string> answers;
    store.write("token", "s3cret-first", [&](bool lasting) {
        answers.push_back(lasting ? "write lasting" : "write in memory");
    });
    // This write is made before the first has answered. Requests take effect in the order they are
    // made, so the read that follows gets the second secret, and the one after the removal gets
    // nothing.
    store.write("token", "s3cret-second", [&](bool) { answers.push_back("write again"); });
    store.read("token", [&](std::optional<std::string> secret) {
        answers.push_back("read " + secret.value_or("nothing"));
    });
    store.read("other", [&](std::optional<std::string> secret) {
        answers.push_back("read " + secret.value_or("nothing"));
    });
    store.remove("token", [&](bool) { answers.push_back("removed"); });
    store.read("token", [&](std::optional<std::string> secret) {
        answers.push_back("read " + secret.value_or("nothing"));
    });
    EXPECT_TRUE(answers.empty()) << "answers come on a later turn";

    ASSERT_TRUE(waitFor([&] { return answers.size() == 6; }));
    EXPECT_EQ(answers,
              (std::vector<std::string>{"write in memory", "write again", "read s3cret-second",
                                        "read nothing", "removed", "read nothing"}));
    EXPECT_FALSE(store.systemStoreAnswers());
    // Both secrets begin with this text, so one search covers them.
    EXPECT_FALSE(anyFileHolds("s3cret")) << "no plain-file fallback";
}

TEST_F(SecretStoreKeychainTest, AStoreLetGoInItsOwnAnswerStopsCleanly) {
    auto store = std::make_unique<device::SecretStoreKeychain>("QuorvelTest", 3000);
    bool answered = false;
    bool secondAnswered = false;
    store->write("token", "x", [&](bool) {
        answered = true;
        // Destroys the store from inside a callback that the store itself is running, so it must
        // not touch its own members once the callback returns.
        store.reset();
    });
    store->read("token", [&](std::optional<std::string>) { secondAnswered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    // Gives the read that was still waiting a turn in which it could wrongly answer.
    QCoreApplication::processEvents();
    EXPECT_FALSE(secondAnswered) << "a store that is gone answers nothing more";
}

TEST_F(SecretStoreKeychainTest, TheInstalledFakeIsTheOneStoreOfTheRun) {
    runtime::ManualClock::Scope clock;
    FakeSecretStoreScope fake;
    auto store = device::SecretStore::getInstance();
    EXPECT_EQ(store, device::SecretStore::getInstance());
    std::optional<std::string> read;
    store->write("k", "v");
    store->read("k", [&](std::optional<std::string> secret) { read = secret; });
    // Even the fake does not answer inside the call: callers see the same timing as with the real
    // store.
    EXPECT_FALSE(read.has_value());
    clock->flush();
    EXPECT_EQ(read, "v");
    // The record holds the operation and the key, but not the secret.
    EXPECT_EQ(fake.state().calls, (std::vector<std::string>{"write k", "read k"}));
}
