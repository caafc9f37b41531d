/*
 * Builds the compose dialog, turns its fields into a message and an account, and tells the user
 * what is still missing before Send can work. Edits lead to update(), which takes the first unmet
 * need from sendNeeds and sets the hint and the Send button by it. Sending, saving and closing are
 * left to the owner through callbacks, each of which may be unset. The owner reports back with
 * setSending, setStatus, setFailed and setPasswordNeeded.
 */
#include "mail/MailComposerSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "device/QtText.h"
#include "mail/MailAddress.h"

namespace device {

namespace {

constexpr int THUMBNAIL_SIDE = 96;
constexpr int MINIMUM_WIDTH = 420;
constexpr int TLS_PORT = 465;
constexpr int STARTTLS_PORT = 587;
// A failure's reason shows in red.
constexpr const char* WRONG = "color: #c0392b;";

// Trimmed, because a blank pasted along with a server name or an address would make the account
// incomplete. The password is read without this, since a blank may belong to it.
std::string text(const QLineEdit* field) {
    return field->text().trimmed().toStdString();
}

}  // namespace

MailComposerSheet::MailComposerSheet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("New message"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(MINIMUM_WIDTH);

    to_ = new QLineEdit(this);
    to_->setObjectName("to");
    subject_ = new QLineEdit(this);
    subject_->setObjectName("subject");
    body_ = new QPlainTextEdit(this);
    body_->setObjectName("body");

    thumbnail_ = new QLabel(this);
    thumbnail_->setObjectName("thumbnail");
    thumbnail_->setFixedSize(THUMBNAIL_SIDE, THUMBNAIL_SIDE);
    thumbnail_->setAlignment(Qt::AlignCenter);
    attachmentName_ = new QLabel(this);
    attachmentName_->setObjectName("attachmentName");
    attachmentSize_ = new QLabel(this);
    attachmentSize_->setObjectName("attachmentSize");

    accountToggle_ = new QPushButton(tr("Account…"), this);
    accountToggle_->setObjectName("accountToggle");
    accountToggle_->setCheckable(true);
    account_ = new QGroupBox(tr("Outgoing mail"), this);
    account_->setObjectName("account");
    // The account's fields are children of the group box, so hiding or disabling the box covers
    // them all at once.
    server_ = new QLineEdit(account_);
    server_->setObjectName("server");
    server_->setPlaceholderText("smtp.example.com");
    port_ = new QSpinBox(account_);
    port_->setObjectName("port");
    // The spin box holds its value within this range, so account() cannot return a port outside
    // it.
    port_->setRange(1, 65535);
    security_ = new QComboBox(account_);
    security_->setObjectName("security");
    // The enum value travels as the item's data; account() and setAccount() use that and depend
    // neither on the order of the items nor on their translated labels.
    security_->addItem(tr("TLS"), int(MailAccount::Security::Tls));
    security_->addItem(tr("STARTTLS"), int(MailAccount::Security::StartTls));
    user_ = new QLineEdit(account_);
    user_->setObjectName("user");
    sender_ = new QLineEdit(account_);
    sender_->setObjectName("sender");
    sender_->setPlaceholderText("you@example.com");
    auto* accountForm = new QFormLayout(account_);
    accountForm->addRow(tr("Server"), server_);
    accountForm->addRow(tr("Port"), port_);
    accountForm->addRow(tr("Security"), security_);
    accountForm->addRow(tr("User name"), user_);
    accountForm->addRow(tr("Sender address"), sender_);

    passwordLabel_ = new QLabel(tr("Password"), this);
    password_ = new QLineEdit(this);
    password_->setObjectName("password");
    password_->setEchoMode(QLineEdit::Password);

    hint_ = new QLabel(this);
    hint_->setObjectName("sendHint");
    hint_->setWordWrap(true);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->hide();

    send_ = new QPushButton(tr("Send"), this);
    send_->setObjectName("send");
    // Enter in a one-line field presses this button.
    send_->setDefault(true);
    save_ = new QPushButton(tr("Save as draft"), this);
    save_->setObjectName("save");
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cancel");

    auto* fields = new QFormLayout;
    fields->addRow(tr("To"), to_);
    fields->addRow(tr("Subject"), subject_);
    auto* attachment = new QHBoxLayout;
    auto* attachmentText = new QVBoxLayout;
    attachmentText->addWidget(attachmentName_);
    attachmentText->addWidget(attachmentSize_);
    attachmentText->addStretch();
    attachment->addWidget(thumbnail_);
    attachment->addLayout(attachmentText, 1);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordLabel_);
    passwordRow->addWidget(password_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accountToggle_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    buttons->addWidget(send_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(body_, 1);
    layout->addLayout(attachment);
    layout->addWidget(account_);
    layout->addLayout(passwordRow);
    layout->addWidget(hint_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    connect(send_, &QPushButton::clicked, this, [this] {
        // Asked again at the click, so onSend runs only for a message that can go out.
        if (canSend() && onSend) onSend();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (onSave) onSave();
    });
    // Goes through reject(), the way Escape and the window's close button take, so that all three
    // end alike.
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(accountToggle_, &QPushButton::toggled, account_, &QWidget::setVisible);
    connect(to_, &QLineEdit::textChanged, this, [this] { update(); });
    connect(password_, &QLineEdit::textChanged, this, [this] { update(); });
    // A change here may mean another stored password, so the owner is told first. It may switch
    // the password row on or off, and update() then works with the result.
    for (QLineEdit* field : {server_, user_, sender_}) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (onAccountEdited) onAccountEdited();
            update();
        });
    }
    connect(port_, &QSpinBox::valueChanged, this, [this] {
        if (onAccountEdited) onAccountEdited();
        update();
    });
    connect(security_, &QComboBox::currentIndexChanged, this, [this] {
        // The usual port of each kind, unless another one was typed.
        const bool startTls = account().security == MailAccount::Security::StartTls;
        // Only the usual port of the other kind is replaced. Going from TLS to STARTTLS turns 465
        // into 587, while a typed 2525 stays.
        if (port_->value() == (startTls ? TLS_PORT : STARTTLS_PORT)) {
            port_->setValue(startTls ? STARTTLS_PORT : TLS_PORT);
        }
        if (onAccountEdited) onAccountEdited();
        update();
    });
    // Starts with an empty account and its fields open. The signals are connected by now, but the
    // callbacks are still unset, so no owner is called.
    setAccount(MailAccount{}, true);
    update();
}

void MailComposerSheet::setMessage(const std::string& subject, const std::string& recipients,
                                   const std::string& body) {
    subject_->setText(qs(subject));
    body_->setPlainText(qs(body));
    // Text that does not parse, such as a prompt like "Your friend's address", becomes the grey
    // placeholder. That does not count as typed, so the sheet still asks for a recipient.
    if (MailAddress::parseList(recipients)) {
        to_->setText(qs(recipients));
    } else {
        to_->clear();
        to_->setPlaceholderText(qs(recipients));
    }
    update();
}

// `bytes` is the size of the encoded file and is passed in, since it cannot be told from the
// picture. The thumbnail keeps its proportions: 800 by 600 becomes 96 by 72.
void MailComposerSheet::setAttachment(const std::string& name, qint64 bytes,
                                      const QImage& picture) {
    attachmentName_->setText(qs(name));
    attachmentSize_->setText(QLocale().formattedDataSize(bytes));
    if (!picture.isNull()) {
        thumbnail_->setPixmap(QPixmap::fromImage(picture.scaled(
            THUMBNAIL_SIDE, THUMBNAIL_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void MailComposerSheet::setAccount(const MailAccount& account, bool ask) {
    server_->setText(qs(account.server));
    // The kind first: choosing it may put in its usual port.
    security_->setCurrentIndex(security_->findData(int(account.security)));
    port_->setValue(account.port);
    user_->setText(qs(account.user));
    sender_->setText(qs(account.sender));
    accountToggle_->setVisible(!ask);
    // Comes before the next line because unchecking a checked toggle hides the group, which would
    // undo the setVisible(true) that asking needs.
    accountToggle_->setChecked(false);
    account_->setVisible(ask);
    update();
}

// The typed text is cleared only when the password is no longer needed. A repeated call with true,
// as after each account edit, keeps what the user has typed.
void MailComposerSheet::setPasswordNeeded(bool needed) {
    passwordNeeded_ = needed;
    passwordLabel_->setVisible(needed);
    password_->setVisible(needed);
    if (!needed) password_->clear();
    update();
}

std::vector<Mailbox> MailComposerSheet::recipients() const {
    auto mailboxes = MailAddress::parseList(to_->text().toStdString());
    return mailboxes ? *mailboxes : std::vector<Mailbox>{};
}

std::string MailComposerSheet::subject() const {
    return subject_->text().toStdString();
}

std::string MailComposerSheet::body() const {
    return body_->toPlainText().toStdString();
}

// The account as the fields stand now, whether or not it is complete or has been saved.
MailAccount MailComposerSheet::account() const {
    MailAccount account;
    account.server = text(server_);
    account.port = port_->value();
    account.security = MailAccount::Security(security_->currentData().toInt());
    account.user = text(user_);
    account.sender = text(sender_);
    return account;
}

std::string MailComposerSheet::password() const {
    return password_->text().toStdString();
}

bool MailComposerSheet::canSend() const {
    return !sending_ && sendNeeds().empty();
}

// The first thing that keeps the message from being sent, as a sentence for the hint; empty when
// nothing does. Needs are named one at a time, from the top of the sheet down.
std::string MailComposerSheet::sendNeeds() const {
    const std::string typed = to_->text().toStdString();
    // Comes before the check for no recipients, as a wrong part makes that list empty too.
    // "zoe@example" is quoted back to the user here, because its domain has one label.
    const std::string wrong = MailAddress::firstInvalid(typed);
    if (!wrong.empty()) {
        return "\u201C" + wrong +
               "\u201D is not an e-mail address. Write it as name@example.com or as "
               "Name <name@example.com>.";
    }
    if (recipients().empty()) return "Type the address to send the picture to in To.";
    if (!account().isComplete()) {
        return "Fill in the outgoing mail account: its server and your address as the sender.";
    }
    // Without a user name there is no login, so a password row left empty does not hold up the
    // send.
    const bool needsLogin = !account().user.empty();
    if (needsLogin && passwordNeeded_ && password_->text().isEmpty()) {
        return "Type the password of the mail account.";
    }
    return {};
}

void MailComposerSheet::setSending(bool sending) {
    sending_ = sending;
    // Cancel is left out so that a send under way can be given up. Send is left out as well, since
    // update() disables it through sending_.
    for (QWidget* field : std::initializer_list<QWidget*>{to_, subject_, body_, account_,
                                                          accountToggle_, password_, save_}) {
        field->setEnabled(!sending);
    }
    setStatus(sending ? tr("Sending…").toStdString() : std::string());
    update();
}

void MailComposerSheet::setStatus(const std::string& text) {
    status_->setText(qs(text));
    // Takes away the red that an earlier failure may have left.
    status_->setStyleSheet(QString());
    status_->setVisible(!text.empty());
}

void MailComposerSheet::setFailed(const std::string& reason) {
    // The order matters: setSending clears the status, so the reason comes after it, and setStatus
    // resets the style, so the red comes last.
    setSending(false);
    setStatus(reason);
    status_->setStyleSheet(WRONG);
}

// Does not call QDialog::reject(), so the sheet stays open until the owner hides it in onCancel.
// With onCancel unset, nothing happens.
void MailComposerSheet::reject() {
    if (onCancel) onCancel();
}

// Hides QWidget::update(), so the calls in this class refresh the hint and the Send button and do
// not ask for a repaint.
void MailComposerSheet::update() {
    // What Send still needs is worked out once a keystroke: it parses the
    // recipients and reads the account from the fields.
    const std::string needs = sending_ ? std::string() : sendNeeds();
    // `needs` is also empty during a send, so sending_ has to be tested on its own to keep the
    // button disabled.
    send_->setEnabled(!sending_ && needs.empty());
    hint_->setText(qs(needs));
    hint_->setVisible(!needs.empty());
}

}  // namespace device
