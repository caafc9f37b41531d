#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "device/SecretStore.h"
#include "runtime/AliveToken.h"

namespace QKeychain {
class Job;
}

namespace device {

// The system's secret store through QtKeychain (the Secret Service or KWallet
// on Linux, the Keychain on macOS, the Credential Manager on Windows), with
// the in-memory fallback of SecretStore.
//
// QtKeychain's own fallback to a plain settings file stays off. Operations run
// one at a time in the order they were asked for; answers come through the Qt
// event loop, which must be running. A system store that fails, or gives no
// answer within `timeoutMs`, is not asked again in this run.
class SecretStoreKeychain : public SecretStore {
  public:
    explicit SecretStoreKeychain(std::string service = "Quorvel", int timeoutMs = 5000);
    ~SecretStoreKeychain() override;
    SecretStoreKeychain(const SecretStoreKeychain&) = delete;
    SecretStoreKeychain& operator=(const SecretStoreKeychain&) = delete;

    void write(const std::string& key, const std::string& secret, Done done = {}) override;
    void read(const std::string& key, ReadDone done) override;
    void remove(const std::string& key, Done done = {}) override;

    // False once the system's store has failed or not answered in this run.
    bool systemStoreAnswers() const { return systemAnswers_; }

  private:
    enum class Kind { Write, Read, Remove };
    struct Operation {
        Kind kind;
        std::string key;
        std::string secret;
        Done done;
        ReadDone readDone;
    };

    void enqueue(Operation operation);
    void startNext();
    void startJob();
    void jobFinished(QKeychain::Job* job);
    void jobTimedOut();
    void giveUpOnSystemStore(const std::string& why);
    // The answer of the current operation when the system's store has none.
    void answerFromMemory();
    // Answers the current operation on a later turn, then starts the next.
    void answer(bool lasting, std::optional<std::string> secret = std::nullopt);

    std::string service_;
    int timeoutMs_;
    bool systemAnswers_ = true;
    bool busy_ = false;
    Operation current_{};
    std::deque<Operation> queue_;
    // Secrets the system's store did not take, for this run only.
    std::map<std::string, std::string> memory_;
    runtime::AliveToken alive_;
    QObject context_;
    // The running job and the timer that gives up on it.
    QKeychain::Job* job_ = nullptr;
    QTimer* jobTimer_ = nullptr;
};

}  // namespace device
