/*
 * Runs secret operations one at a time against the system's store and falls back to a map in
 * memory. The public calls only queue an operation; startNext() moves it into current_ and either
 * starts a QtKeychain job or answers from memory. A job ends in jobFinished() or jobTimedOut(),
 * and every path leads to answer(), which calls back on a later turn and then starts the next
 * operation. busy_ stays true throughout, so current_ belongs to one operation at a time.
 */
#include "device/SecretStoreKeychain.h"

#include <qt6keychain/keychain.h>

#include "device/QtText.h"
#include "runtime/Console.h"

namespace device {

SecretStoreKeychain::SecretStoreKeychain(std::string service, int timeoutMs)
    : service_(std::move(service)), timeoutMs_(timeoutMs) {
    jobTimer_ = new QTimer(&context_);
    jobTimer_->setSingleShot(true);
    QObject::connect(jobTimer_, &QTimer::timeout, &context_, [this] { jobTimedOut(); });
}

SecretStoreKeychain::~SecretStoreKeychain() {
    // A job still running must not call back into a store that is gone.
    if (job_) QObject::disconnect(job_, nullptr, &context_, nullptr);
}

void SecretStoreKeychain::write(const std::string& key, const std::string& secret, Done done) {
    enqueue({Kind::Write, key, secret, std::move(done), {}});
}

void SecretStoreKeychain::read(const std::string& key, ReadDone done) {
    enqueue({Kind::Read, key, {}, {}, std::move(done)});
}

void SecretStoreKeychain::remove(const std::string& key, Done done) {
    enqueue({Kind::Remove, key, {}, std::move(done), {}});
}

void SecretStoreKeychain::enqueue(Operation operation) {
    queue_.push_back(std::move(operation));
    // While busy, the operation just waits: answer() calls startNext() after each callback, so one
    // queued from inside a callback keeps its place in line.
    if (!busy_) startNext();
}

void SecretStoreKeychain::startNext() {
    if (queue_.empty()) {
        busy_ = false;
        return;
    }
    busy_ = true;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    // A secret the system's store did not take stays the one to read, even
    // where the system's store holds an older one.
    const bool inMemory = memory_.count(current_.key) != 0;
    // Writes and removals still go to the system's store when memory holds the key, which gives a
    // secret it refused once another chance to be stored there.
    if (!systemAnswers_ || (current_.kind == Kind::Read && inMemory)) return answerFromMemory();
    startJob();
}

void SecretStoreKeychain::answerFromMemory() {
    switch (current_.kind) {
        case Kind::Write:
            memory_[current_.key] = current_.secret;
            return answer(false);
        case Kind::Read: {
            const auto found = memory_.find(current_.key);
            if (found == memory_.end()) return answer(false);
            return answer(false, found->second);
        }
        case Kind::Remove:
            memory_.erase(current_.key);
            return answer(false);
    }
}

void SecretStoreKeychain::startJob() {
    QKeychain::Job* job = nullptr;
    switch (current_.kind) {
        case Kind::Write: {
            auto* write = new QKeychain::WritePasswordJob(qs(service_), &context_);
            // Stored as bytes and read back as bytes in jobFinished(), so a secret need not be
            // valid text.
            write->setBinaryData(QByteArray::fromStdString(current_.secret));
            job = write;
            break;
        }
        case Kind::Read:
            job = new QKeychain::ReadPasswordJob(qs(service_), &context_);
            break;
        case Kind::Remove:
            job = new QKeychain::DeletePasswordJob(qs(service_), &context_);
            break;
    }
    // Never QtKeychain's plain-file fallback: a secret goes to memory instead.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(qs(current_.key));
    QObject::connect(job, &QKeychain::Job::finished, &context_,
                     [this](QKeychain::Job* finished) { jobFinished(finished); });
    job_ = job;
    jobTimer_->start(timeoutMs_);
    job->start();
}

void SecretStoreKeychain::jobFinished(QKeychain::Job* job) {
    if (job != job_) return;
    // The job deletes itself after finishing, so the pointer is dropped before anything else can
    // use it.
    job_ = nullptr;
    jobTimer_->stop();
    const QKeychain::Error error = job->error();
    if (error == QKeychain::NoError) {
        switch (current_.kind) {
            case Kind::Write:
                // The system's store now has the newest secret. A copy left in memory would win
                // over it in every later read.
                memory_.erase(current_.key);
                return answer(true);
            case Kind::Read: {
                const QByteArray data = static_cast<QKeychain::ReadPasswordJob*>(job)->binaryData();
                return answer(true, data.toStdString());
            }
            case Kind::Remove:
                memory_.erase(current_.key);
                return answer(true);
        }
    }
    // A missing entry is a proper answer, not a failure: a read reports no secret, and a removal
    // has nothing left to do. Both count as lasting.
    if (error == QKeychain::EntryNotFound && current_.kind != Kind::Write) {
        memory_.erase(current_.key);
        return answer(true);
    }
    // The user refused this once: keep the secret out of the system's store
    // but go on asking it for the others.
    if (error != QKeychain::AccessDeniedByUser) {
        giveUpOnSystemStore(job->errorString().toStdString());
    }
    answerFromMemory();
}

// Disconnects the job first, so that a late finish cannot answer the operation a second time. Only
// one operation pays for the wait: with the default 5000 ms and three queued, the first is
// answered after five seconds and the other two from memory without a job.
void SecretStoreKeychain::jobTimedOut() {
    if (!job_) return;
    QObject::disconnect(job_, nullptr, &context_, nullptr);
    job_ = nullptr;
    giveUpOnSystemStore("no answer in " + std::to_string(timeoutMs_) + " ms");
    answerFromMemory();
}

void SecretStoreKeychain::giveUpOnSystemStore(const std::string& why) {
    if (!systemAnswers_) return;
    systemAnswers_ = false;
    runtime::Console::write("SecretStore: the system's secret store is not available (" + why +
                            "); secrets are kept in memory for this run");
}

// Moves the operation out of current_ before posting, so the callback owns what it needs. The call
// is bound to context_, so it is dropped if the store is destroyed before its turn.
void SecretStoreKeychain::answer(bool lasting, std::optional<std::string> secret) {
    Operation done = std::move(current_);
    current_ = {};
    QMetaObject::invokeMethod(
        &context_,
        [this, alive = alive_.watch(), done = std::move(done), lasting,
         secret = std::move(secret)] {
            if (done.kind == Kind::Read) {
                if (done.readDone) done.readDone(secret);
            } else if (done.done) {
                done.done(lasting);
            }
            // The answer may have let go of the last holder of the store.
            if (*alive) startNext();
        },
        Qt::QueuedConnection);
}

}  // namespace device
