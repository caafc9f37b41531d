#pragma once

// A secret store for tests: secrets in a map that the test can read, answers
// on a later turn of the runtime clock, and a switch for a system store that
// keeps nothing beyond the run. Installed for the lifetime of a
// FakeSecretStoreScope.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/SecretStore.h"
#include "runtime/Clock.h"

namespace testing_support {

struct FakeSecretStoreState {
    std::map<std::string, std::string> secrets;
    // What write() and remove() answer: false as where no secret service is.
    bool lasting = true;
    // "write <key>", "read <key>" and "remove <key>", in order.
    std::vector<std::string> calls;
};

class FakeSecretStore : public device::SecretStore {
  public:
    explicit FakeSecretStore(std::shared_ptr<FakeSecretStoreState> state)
        : state_(std::move(state)) {}

    void write(const std::string& key, const std::string& secret, Done done) override {
        state_->calls.push_back("write " + key);
        state_->secrets[key] = secret;
        later([done, lasting = state_->lasting] {
            if (done) done(lasting);
        });
    }
    void read(const std::string& key, ReadDone done) override {
        state_->calls.push_back("read " + key);
        const auto found = state_->secrets.find(key);
        std::optional<std::string> secret;
        if (found != state_->secrets.end()) secret = found->second;
        later([done, secret] {
            if (done) done(secret);
        });
    }
    void remove(const std::string& key, Done done) override {
        state_->calls.push_back("remove " + key);
        state_->secrets.erase(key);
        later([done, lasting = state_->lasting] {
            if (done) done(lasting);
        });
    }

  private:
    void later(runtime::Clock::Callback callback) {
        runtime::callLater([alive = std::weak_ptr<bool>(alive_), callback] {
            if (alive.lock()) callback();
        });
    }

    std::shared_ptr<FakeSecretStoreState> state_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Every SecretStore made while it lives is a FakeSecretStore over one state.
class FakeSecretStoreScope {
  public:
    FakeSecretStoreScope()
        : state_(std::make_shared<FakeSecretStoreState>()),
          scope_([state = state_] { return std::make_unique<FakeSecretStore>(state); }) {}

    FakeSecretStoreState& state() { return *state_; }

  private:
    std::shared_ptr<FakeSecretStoreState> state_;
    device::SecretStore::Factory::Scope scope_;
};

}  // namespace testing_support
