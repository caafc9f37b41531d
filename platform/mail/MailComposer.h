#pragma once

#include <QImage>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "device/Dialogs.h"
#include "device/SecretStore.h"
#include "mail/MailAccount.h"
#include "mail/MailComposerBackend.h"
#include "mail/MailComposerSheet.h"
#include "mail/MailMessage.h"
#include "mail/MailSmtpSender.h"

namespace device {

// The desktop e-mail composer: a compose sheet over the app's window that
// sends the picture over SMTP, saves it as a draft or is cancelled, and
// reports MAIL_SENT, MAIL_SAVED (after an alert that says where the draft
// is) or MAIL_CANCELLED when the sheet goes. A send or save that fails says
// why in the sheet, in the server's words where it gave some, and keeps what
// the user typed for another try; closing the sheet then is MAIL_FAILED with
// that reason.
//
// The account is asked in the sheet the first time and kept in the local
// store "mailaccount"; the password goes to the secret store (the system's,
// or memory for the run where none answers) and never to a file, a log line
// or an error text.
class MailComposer : public MailComposerBackend {
  public:
    struct Options {
        MailSmtpSender::Options smtp;
        // Where drafts go; empty: the folder "Drafts" in the data folder.
        std::filesystem::path drafts;
    };

    MailComposer();
    explicit MailComposer(Options options);
    ~MailComposer() override;

    // Wherever the app has a widget application to show the sheet in.
    bool isSupported() const override;
    void show(const std::string& subject, const std::string& recipients, const std::string& body,
              bool isHtml, const raster::BitmapData& attachment) override;

    // The sheet shown now, or null.
    MailComposerSheet* sheet() const { return sheet_; }
    std::filesystem::path draftsFolder() const;

    // The name the picture is attached under.
    static constexpr const char* ATTACHMENT_NAME = "caricature.png";

  private:
    MailMessage composed() const;
    void send();
    void save();
    void cancel();
    void sent(const MailSmtpSender::Outcome& outcome);
    // The send or save failed: the sheet says why and waits for the user.
    void failed(const std::string& reason);
    void accountEdited();
    // Asks the secret store for the account's password; the sheet asks the
    // user until the store has answered with one.
    void lookUpPassword(const MailAccount& account);
    void forgetPassword();
    // Closes the sheet and then, as the very last step, sends `type`: a
    // listener may destroy this composer in its handler.
    void finish(const char* type, const std::string& error = {});
    void answerLater(const char* type, const std::string& error);

    Options options_;
    MailSmtpSender sender_;
    QPointer<MailComposerSheet> sheet_;
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<Dialogs> dialogs_;
    // Why the last send or save failed; empty while none has.
    std::string failure_;
    std::uint64_t lookUp_ = 0;
    // The password of the shown account while the sheet is up.
    std::string password_;
    bool isHtml_ = false;
    std::string attachment_;
};

}  // namespace device
