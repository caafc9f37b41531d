#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "mail/MailAccount.h"
#include "mail/MailAddress.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace device {

// The compose sheet: To, Subject and Body, the attachment's name, size and
// thumbnail, the account (asked the first time, folded away after), the
// password when none is known, and Send, Save as draft and Cancel; a line
// that says why Send cannot be pressed yet, and one for what is going on or
// why a send failed. It only collects what the user types and says which
// button was pressed; MailComposer acts.
//
// Shown window-modal with open(), so the event loop goes on while it is up.
// Closing it any other way (Escape, the window's close button) is Cancel.
class MailComposerSheet : public QDialog {
  public:
    explicit MailComposerSheet(QWidget* parent = nullptr);

    // `recipients` goes into the To field when it is a list of recipients,
    // and is shown as the field's prompt otherwise.
    void setMessage(const std::string& subject, const std::string& recipients,
                    const std::string& body);
    void setAttachment(const std::string& name, qint64 bytes, const QImage& picture);
    // `ask`: the account fields are shown open, else folded behind a button.
    void setAccount(const MailAccount& account, bool ask);
    void setPasswordNeeded(bool needed);
    bool passwordNeeded() const { return passwordNeeded_; }

    // The To field's recipients, or nothing when it holds none or a bad one.
    std::vector<Mailbox> recipients() const;
    std::string subject() const;
    std::string body() const;
    MailAccount account() const;
    std::string password() const;

    // Everything Send needs is there: an address at least, every address
    // well formed, a whole account and a password where one is needed.
    bool canSend() const;
    // What Send still needs, in words for the user; empty when nothing.
    std::string sendNeeds() const;
    // While a send runs only Cancel can be pressed.
    void setSending(bool sending);
    void setStatus(const std::string& text);
    // A send or save failed: everything can be edited again, and `reason`
    // shows where the status does.
    void setFailed(const std::string& reason);

    std::function<void()> onSend;
    std::function<void()> onSave;
    std::function<void()> onCancel;
    // The account fields changed (the password asked may change with them).
    std::function<void()> onAccountEdited;

    void reject() override;

  private:
    void update();

    QLineEdit* to_;
    QLineEdit* subject_;
    QPlainTextEdit* body_;
    QLabel* thumbnail_;
    QLabel* attachmentName_;
    QLabel* attachmentSize_;
    QPushButton* accountToggle_;
    QGroupBox* account_;
    QLineEdit* server_;
    QSpinBox* port_;
    QComboBox* security_;
    QLineEdit* user_;
    QLineEdit* sender_;
    QLabel* passwordLabel_;
    QLineEdit* password_;
    QLabel* hint_;
    QLabel* status_;
    QPushButton* send_;
    QPushButton* save_;
    QPushButton* cancel_;
    bool passwordNeeded_ = true;
    bool sending_ = false;
};

}  // namespace device
