/*
 * Runs one compose sheet at a time, from the call that shows it to the mail event that reports how
 * it ended. The sheet's callbacks lead to send, save, cancel or a new password look-up; a failed
 * try returns to the sheet with its reason, and the other endings go through finish, which clears
 * the message's state before it dispatches. Answers that arrive late are checked against the alive
 * token, the look-up counter or the sheet pointer before they touch anything.
 */
#include "mail/MailComposer.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>
#include <optional>

#include "device/ModalOverApp.h"
#include "device/SecretStore.h"
#include "runtime/AtomicFile.h"
#include "runtime/Clock.h"
#include "runtime/DataFolder.h"

namespace device {

namespace {

// Why a send failed, for the user: what the server refused, in its own
// words, or what went wrong on the way.
std::string reasonOf(const MailSmtpSender::Outcome& outcome) {
    std::string reason;
    // The most specific cause wins, since a refused login or recipient may carry a server reply
    // too. A refused recipient with the reply "550 Unknown" reads "The mail server refused a
    // recipient. It said: 550 Unknown".
    if (outcome.loginRefused) {
        reason = "The mail server did not accept the user name or password.";
    } else if (outcome.recipientRefused) {
        reason = "The mail server refused a recipient.";
    } else if (!outcome.serverReply.empty()) {
        reason = "The mail server refused the message.";
    } else {
        return "The message could not be sent: " + outcome.error + ".";
    }
    if (!outcome.serverReply.empty()) reason += " It said: " + outcome.serverReply;
    return reason;
}

// Empty for a null image or a failed encoding, which show() takes as having no picture.
std::string encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

}  // namespace

MailComposer::MailComposer() : MailComposer(Options{}) {}

// The sender is built from options_ because the parameter has been moved from by then; this relies
// on options_ being declared before sender_.
MailComposer::MailComposer(Options options)
    : options_(std::move(options)), sender_(options_.smtp) {}

// The send is aborted while the members its callback uses still exist. onCancel is dropped before
// the sheet is deleted, so that closing it cannot call back into a composer that is being
// destroyed.
MailComposer::~MailComposer() {
    sender_.abort();
    if (sheet_) {
        sheet_->onCancel = nullptr;
        delete sheet_.data();
    }
}

bool MailComposer::isSupported() const {
    // Widgets need a QApplication; with a plain QCoreApplication or QGuiApplication the cast gives
    // null.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::filesystem::path MailComposer::draftsFolder() const {
    return options_.drafts.empty() ? runtime::DataFolder::path() / "Drafts" : options_.drafts;
}

// Puts the event off to a later turn, as the backend promises its callers. The error text is
// copied into the callback, but `type` is kept as a pointer, so it must be a string that outlives
// the call, such as the MAIL_ constants. Nothing is sent if the composer has gone by then.
void MailComposer::answerLater(const char* type, const std::string& error) {
    const auto alive = aliveToken();
    runtime::callLater([this, alive, type, error] {
        if (*alive) dispatchEvent(type, error);
    });
}

void MailComposer::show(const std::string& subject, const std::string& recipients,
                        const std::string& body, bool isHtml,
                        const raster::BitmapData& attachment) {
    if (!isSupported()) {
        return answerLater(MAIL_FAILED, "MailComposer::show: no window to show in");
    }
    // Checked before attachment_ is written, or a second call would replace the picture of the
    // message being edited.
    if (sheet_) {
        sheet_->raise();
        return answerLater(MAIL_FAILED, "MailComposer::show: a message is being written already");
    }
    // The picture as it is now: the caller may free it when this returns.
    attachment_ = encodePng(attachment.image());
    if (attachment_.empty()) {
        return answerLater(MAIL_FAILED, "MailComposer::show: no picture to attach");
    }
    isHtml_ = isHtml;
    // Asked for only now: the store is not needed until a sheet is shown.
    if (!secrets_) secrets_ = SecretStore::getInstance();

    const MailAccount account = MailAccount::load();
    sheet_ = new MailComposerSheet;
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->setMessage(subject, recipients, body);
    sheet_->setAttachment(ATTACHMENT_NAME, qint64(attachment_.size()), attachment.image());
    sheet_->setAccount(account, !account.isComplete());
    // The callbacks are set only after the fields are filled; set earlier, each field that
    // setAccount changes would start a look-up of its own through onAccountEdited.
    lookUpPassword(account);
    sheet_->onSend = [this] { send(); };
    sheet_->onSave = [this] { save(); };
    sheet_->onCancel = [this] { cancel(); };
    sheet_->onAccountEdited = [this] { accountEdited(); };
    failure_.clear();
    ModalOverApp::open(sheet_);
}

void MailComposer::accountEdited() {
    if (sheet_) lookUpPassword(sheet_->account());
}

void MailComposer::lookUpPassword(const MailAccount& account) {
    // The old password belongs to the account shown before, so it goes before the store is asked.
    forgetPassword();
    sheet_->setPasswordNeeded(true);
    // Only the answer for the account shown last counts.
    const std::uint64_t lookUp = ++lookUp_;
    const auto alive = aliveToken();
    secrets_->read(account.secretKey(), [this, alive, lookUp](std::optional<std::string> secret) {
        // A newer look-up, a finished sheet or a refused login has raised lookUp_, so a late
        // answer is dropped. With no stored password the sheet goes on asking.
        if (!*alive || lookUp != lookUp_ || !sheet_ || !secret || secret->empty()) return;
        password_ = std::move(*secret);
        sheet_->setPasswordNeeded(false);
    });
}

void MailComposer::forgetPassword() {
    // clear() alone resets the length, so the characters are overwritten first.
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
}

// Reads the sheet without a check: send and save make sure that it exists. Each call makes a new
// message id.
MailMessage MailComposer::composed() const {
    MailMessage message;
    message.from = sheet_->account().sender;
    message.to = sheet_->recipients();
    message.subject = sheet_->subject();
    message.body = sheet_->body();
    message.isHtml = isHtml_;
    message.attachmentName = ATTACHMENT_NAME;
    message.attachmentBytes = attachment_;
    message.messageId = MailMessage::newMessageId(message.from);
    return message;
}

void MailComposer::send() {
    if (!sheet_ || !sheet_->canSend() || sender_.isBusy()) return;
    // One snapshot serves the account store, the secret's key and the send, so the three agree.
    const MailAccount account = sheet_->account();
    if (!account.save()) {
        sheet_->setStatus("The account could not be kept; it will be asked again.");
    }
    // When the store has supplied the password, password_ already holds it and the sheet's field
    // is empty, so the field is read only while the sheet still asks.
    if (sheet_->passwordNeeded() && !account.user.empty()) {
        password_ = sheet_->password();
        // Kept by the secret store: in the system's store where one answers,
        // else in memory for the run; never in the account's store.
        secrets_->write(account.secretKey(), password_);
    }
    // Forgets an earlier failure, so that cancelling during this try reports MAIL_CANCELLED and
    // not the old reason.
    failure_.clear();
    sheet_->setSending(true);
    sender_.send(account, account.user.empty() ? std::string() : password_, composed(),
                 [this](const MailSmtpSender::Outcome& outcome) { sent(outcome); });
}

void MailComposer::sent(const MailSmtpSender::Outcome& outcome) {
    if (!sheet_) return;
    if (outcome.sent) return finish(MAIL_SENT);
    if (outcome.loginRefused) {
        // A refused password is not kept: it is asked again, here and in
        // the next sheet.
        secrets_->remove(sheet_->account().secretKey());
        forgetPassword();
        // Voids a look-up still under way, which could otherwise bring the refused password back.
        ++lookUp_;
        sheet_->setPasswordNeeded(true);
    }
    failed(reasonOf(outcome));
}

void MailComposer::failed(const std::string& reason) {
    failure_ = reason;
    if (sheet_) sheet_->setFailed(reason);
}

// Does not ask canSend, so a message without a recipient or a finished account can be kept as a
// draft.
void MailComposer::save() {
    if (!sheet_) return;
    const MailMessage message = composed();
    // The UTC time goes down to the second; the 64 random bits after it, in hex, keep drafts saved
    // within one second apart.
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
    const QString unique = QString::number(QRandomGenerator::global()->generate64(), 16);
    const std::filesystem::path path =
        draftsFolder() / (stamp + "-" + unique + ".eml").toStdString();
    std::string error;
    if (!runtime::writeFileAtomically(path, message.toMime(true), &error)) {
        return failed("The draft could not be saved: " + error);
    }
    // Where the draft went, so that the user can find it with a mail program.
    if (!dialogs_) dialogs_ = Dialogs::create();
    if (dialogs_->isSupported()) {
        dialogs_->showAlert("The message was saved as a draft.", path.string(), {});
    }
    finish(MAIL_SAVED);
}

void MailComposer::cancel() {
    sender_.abort();
    if (failure_.empty()) return finish(MAIL_CANCELLED);
    // Copied because finish takes the reason by reference and clears failure_ before it
    // dispatches.
    const std::string reason = failure_;
    finish(MAIL_FAILED, reason);
}

void MailComposer::finish(const char* type, const std::string& error) {
    if (sheet_) {
        sheet_->onCancel = nullptr;
        sheet_->hide();
        // finish may run inside a click handler of this very sheet, so the deletion waits for the
        // event loop. Clearing sheet_ right after lets a listener call show() again from its
        // handler.
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
    attachment_.clear();
    failure_.clear();
    forgetPassword();
    ++lookUp_;
    if (error.empty()) {
        dispatchEvent(type);
    } else {
        dispatchEvent(type, error);
    }
}

}  // namespace device
