#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include "MailFixture.h"
#include "MailReader.h"
#include "SmtpTestServer.h"
#include "host/HostWindow.h"
#include "mail/MailAccount.h"
#include "mail/MailComposer.h"
#include "runtime/Console.h"
#include "runtime/LocalStore.h"
#include "sharing/DesktopSocialSharing.h"
#include "sharing/SocialSharing.h"
#include "support/FakeSecretStore.h"
#include "support/TempDataFolder.h"
#include "support/TestPaths.h"

using device::MailComposer;
using device::MailComposerSheet;
using device::SocialSharing;
using namespace testing_support;

namespace {

constexpr const char* USER = "me";
// Searched for in log lines, drafts and stores, so it must not turn up in them by way of another
// text used here.
constexpr const char* PASSWORD = "Pa55-w0rd-n3ver-logged";
constexpr const char* SUBJECT = "Hilarious pic";
// The expected hint of the prompt_text case repeats this spelling, so change both together.
constexpr const char* PROMPT = "enter email adress";
constexpr const char* BODY =
    "Hey! Check this photo. I made it with Quorvel app https://example.invalid/quorvel";

// Every line the app and Qt write while a test runs.
std::vector<std::string>& logged() {
    // A static list, because Qt takes a plain function as message handler, and that cannot capture
    // the fixture.
    static std::vector<std::string> lines;
    return lines;
}

void keepQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    logged().push_back(text.toStdString());
}

// Encodes with the PNG writer's default settings. The attachment is compared byte for byte with
// this, so other settings in the composer would fail the test even with equal pixels.
std::string png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Holds what a test of the sheet needs: a data folder, a secret store, a picture, the composer and
// the events heard from it.
class MailComposerTest : public MailFixture {
  protected:
    void SetUp() override {
        // The list outlives a single test, so lines of the one before must go first.
        logged().clear();
        previousSink_ =
            runtime::Console::setSink([](const std::string& line) { logged().push_back(line); });
        previousHandler_ = qInstallMessageHandler(keepQtMessage);
    }
    void TearDown() override {
        // The composer goes while both log hooks are still in place, and the wait on a condition
        // that never holds gives late lines time to arrive. Restoring the hooks earlier would let
        // those lines escape the search below.
        composer_.reset();
        waitFor([] { return false; }, 20);
        qInstallMessageHandler(previousHandler_);
        runtime::Console::setSink(previousSink_);
        for (const auto& line : logged()) {
            EXPECT_EQ(line.find(PASSWORD), std::string::npos) << "logged: " << line;
        }
    }

    // The arguments count only when there is no composer yet. A test that needs its own time-out
    // or library must therefore call this before show(), which asks for the composer with the
    // defaults.
    MailComposer& composer(long timeoutSeconds = 10, std::string curlLibrary = {}) {
        if (!composer_) {
            MailComposer::Options options;
            options.smtp = {timeoutSeconds, SmtpTestServer::certificateFile(),
                            std::move(curlLibrary)};
            composer_ = std::make_unique<MailComposer>(options);
            for (const char* type : SocialSharing::MAIL_EVENTS) {
                composer_->addEventListener(type, this, [this](runtime::Event& e) {
                    // Type and data are joined by a space, so an event with empty data ends in
                    // one. That is why the tests expect MAIL_SENT followed by " ".
                    heard_.push_back(e.type + " " + e.dataAs<std::string>());
                });
            }
        }
        return *composer_;
    }

    // Opens the sheet with the fixed texts and waits until it is visible. Earlier events are
    // dropped first, so that what is heard later belongs to this sheet. Don't use the reference
    // after outcome(), when the composer no longer has the sheet.
    MailComposerSheet& show() {
        heard_.clear();
        composer().show(SUBJECT, PROMPT, BODY, false, picture_);
        EXPECT_TRUE(heard_.empty()) << "nothing is answered inside the call";
        MailComposerSheet* sheet = composer().sheet();
        EXPECT_NE(sheet, nullptr);
        EXPECT_TRUE(waitFor([sheet] { return sheet->isVisible(); }));
        return *sheet;
    }

    template <typename Widget>
    static Widget* field(MailComposerSheet& sheet, const char* name) {
        // Looks the widget up by its Qt object name and its type, so renaming a field in the sheet
        // breaks the tests here.
        auto* widget = sheet.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void type(MailComposerSheet& sheet, const char* name, const std::string& text) {
        auto* edit = field<QLineEdit>(sheet, name);
        // Replaces what the field held, so a second try can type over the first.
        edit->clear();
        const QString typed = QString::fromStdString(text);
        // Key clicks carry Latin-1 only; other text comes as typed by an
        // input method, all at once.
        if (typed.toLatin1() == typed.toUtf8()) {
            // Only ASCII text has the same bytes in both encodings. The ë of "Zoë" is one byte,
            // EB, in Latin-1 but two, C3 AB, in UTF-8, so that name takes the other branch.
            QTest::keyClicks(edit, typed);
        } else {
            edit->insert(typed);
        }
    }
    static void click(MailComposerSheet& sheet, const char* name) {
        // A disabled button ignores the click, so a Send that is off shows up as an outcome that
        // doesn't come.
        QTest::mouseClick(field<QPushButton>(sheet, name), Qt::LeftButton);
    }
    // Fills in the account but leaves the password to the caller, because one test checks the hint
    // between the two steps.
    void fillAccount(MailComposerSheet& sheet, const SmtpTestServer& server) {
        type(sheet, "server", "127.0.0.1");
        field<QSpinBox>(sheet, "port")->setValue(server.port());
        // Index 0 is the kind of security whose usual port is 465. A port that is not a usual one
        // stays when the kind is set.
        field<QComboBox>(sheet, "security")->setCurrentIndex(0);
        type(sheet, "user", USER);
        type(sheet, "sender", "me@example.org");
    }
    // A first sheet filled in whole and sent.
    MailComposerSheet& startSend(const SmtpTestServer& server, const char* to) {
        MailComposerSheet& sheet = show();
        type(sheet, "to", to);
        fillAccount(sheet, server);
        type(sheet, "password", PASSWORD);
        click(sheet, "send");
        return sheet;
    }
    // Waits for a send to fail: the sheet stays with the reason in its
    // status, everything can be edited again, and nothing is reported yet.
    std::string failureShown(MailComposerSheet& sheet) {
        auto* status = field<QLabel>(sheet, "status");
        EXPECT_TRUE(waitFor([&] {
            // The fields are off from the click on Send until the try ends, so the enabled address
            // field tells a finished try from one still running.
            return field<QLineEdit>(sheet, "to")->isEnabled() && status->isVisible() &&
                   !status->text().isEmpty();
        })) << "no failure shown";
        EXPECT_TRUE(heard_.empty()) << "the sheet waits for the user";
        EXPECT_EQ(composer().sheet(), &sheet);
        EXPECT_TRUE(field<QPushButton>(sheet, "cancel")->isEnabled());
        return status->text().toStdString();
    }
    // The hint that says why Send is off, or empty while it is hidden.
    static std::string hintOf(MailComposerSheet& sheet) {
        auto* hint = field<QLabel>(sheet, "sendHint");
        // isVisibleTo asks about the label's own state within the sheet, whether or not the sheet
        // itself is on screen. Text left in a hidden label counts as no hint.
        return hint->isVisibleTo(&sheet) ? hint->text().toStdString() : std::string();
    }
    // Waits for the sheet's one outcome.
    std::string outcome() {
        EXPECT_TRUE(waitFor([this] { return !heard_.empty(); }));
        EXPECT_EQ(composer().sheet(), nullptr) << "the sheet goes with its outcome";
        // Nothing follows it.
        waitFor([] { return false; }, 50);
        // Exactly one event per sheet: the wait above gives a second one the time to show itself.
        EXPECT_EQ(heard_.size(), 1u);
        // A failed EXPECT does not stop the function, so an empty list must be caught before
        // front().
        return heard_.empty() ? std::string() : heard_.front();
    }
    bool passwordAsked(MailComposerSheet& sheet) {
        return field<QLineEdit>(sheet, "password")->isVisibleTo(&sheet);
    }
    // Every file in the data folder, drafts and stores alike.
    std::string everythingStored() {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data_.path())) {
            if (entry.is_regular_file()) all += testing_support::readFile(entry.path());
        }
        return all;
    }

    // Members are destroyed in reverse order, so the data folder and the secret store outlast the
    // composer that uses them.
    TempDataFolder data_;
    FakeSecretStoreScope secrets_;
    raster::BitmapData picture_ = picture(80, 60);
    std::unique_ptr<MailComposer> composer_;
    std::vector<std::string> heard_;
    runtime::Console::Sink previousSink_;
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(MailComposerTest, AStoredPortOutsideItsRangeIsNoPort) {
    struct Case {
        runtime::Value stored;
        int port;
    };
    // 4294967761 is 465 once cut to 32 bits: it must not become that port.
    for (const Case& c : {Case{587, 587}, Case{1e30, 0}, Case{std::int64_t(4294967761), 0},
                          Case{-465, 0}, Case{587.5, 0}, Case{65536, 0}}) {
        const auto store = runtime::LocalStore::getLocal(device::MailAccount::STORE_NAME);
        store->data()["port"] = c.stored;
        // Server and sender are filled in every round, so whether the account is complete hangs on
        // the port alone.
        store->data()["server"] = "smtp.example.org";
        store->data()["sender"] = "me@example.org";
        const device::MailAccount account = device::MailAccount::load();
        // Port 0 stands for none. A value that is too large, negative or fractional becomes 0
        // rather than being cut to fit: 587.5 does not turn into 587, and 65536 is one past the
        // last port.
        EXPECT_EQ(account.port, c.port) << c.stored.toNumber();
        EXPECT_EQ(account.isComplete(), c.port != 0);
    }
}

TEST_F(MailComposerTest, TheDesktopServiceOffersTheComposer) {
    device::DesktopSocialSharing sharing;
    EXPECT_TRUE(sharing.isMailSupported());
}

TEST_F(MailComposerTest, TheSheetShowsTheCallsTextsAndThePicture) {
    MailComposerSheet& sheet = show();
    auto* to = field<QLineEdit>(sheet, "to");
    EXPECT_TRUE(to->text().isEmpty()) << "the prompt is no address";
    EXPECT_EQ(to->placeholderText().toStdString(), PROMPT);
    EXPECT_EQ(field<QLineEdit>(sheet, "subject")->text().toStdString(), SUBJECT);
    EXPECT_EQ(field<QPlainTextEdit>(sheet, "body")->toPlainText().toStdString(), BODY);
    EXPECT_EQ(field<QLabel>(sheet, "attachmentName")->text().toStdString(),
              MailComposer::ATTACHMENT_NAME);
    EXPECT_FALSE(field<QLabel>(sheet, "attachmentSize")->text().isEmpty());
    EXPECT_FALSE(field<QLabel>(sheet, "thumbnail")->pixmap().isNull());
    // The first time the account is asked.
    EXPECT_TRUE(field<QGroupBox>(sheet, "account")->isVisibleTo(&sheet));
    // Off because address and account are still empty.
    EXPECT_FALSE(field<QPushButton>(sheet, "send")->isEnabled());
}

TEST_F(MailComposerTest, TheSheetStandsOverTheAppsWindow) {
    // show() is not told about any window, so the sheet has to find this one itself, and it must
    // exist beforehand.
    host::HostWindow window(320, 480);
    MailComposerSheet& sheet = show();
    ASSERT_NE(sheet.windowHandle(), nullptr);
    EXPECT_EQ(sheet.windowHandle()->transientParent(), &window);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    // The window is a local and goes before TearDown drops the composer, so the sheet over it is
    // closed here first.
    click(sheet, "cancel");
    outcome();
}

TEST_F(MailComposerTest, TheKindOfSecurityBringsItsUsualPortOnly) {
    MailComposerSheet& sheet = show();
    auto* port = field<QSpinBox>(sheet, "port");
    auto* security = field<QComboBox>(sheet, "security");
    // A new sheet starts with 465. Changing the kind swaps that for 587, but the typed 2525
    // belongs to neither kind and stays when the kind changes back.
    EXPECT_EQ(port->value(), 465);
    security->setCurrentIndex(1);
    EXPECT_EQ(port->value(), 587);
    port->setValue(2525);
    security->setCurrentIndex(0);
    EXPECT_EQ(port->value(), 2525);
    // A kept account comes back as it was kept.
    device::MailAccount kept;
    kept.security = device::MailAccount::Security::StartTls;
    // The pair is mismatched on purpose, as 587 is the usual port for StartTls. Loading an account
    // must not run the swap that a change by hand brings.
    kept.port = 465;
    sheet.setAccount(kept, false);
    EXPECT_EQ(port->value(), 465);
    EXPECT_EQ(sheet.account().security, device::MailAccount::Security::StartTls);
    click(sheet, "cancel");
    outcome();
}

struct AddressTyped {
    // Becomes part of the test's name, so it is kept to letters, digits and underscores.
    const char* name;
    const char* to;
    bool sendable;
    // A part of the hint that says why not.
    const char* hint;
};

class MailComposerAddressTest : public MailComposerTest,
                                public ::testing::WithParamInterface<AddressTyped> {};

TEST_P(MailComposerAddressTest, SendNeedsOnlyValidAddresses) {
    // Nothing is sent here; the server just lends its port to the account.
    SmtpTestServer server({});
    MailComposerSheet& sheet = show();
    fillAccount(sheet, server);
    // Account and password are complete before the address is typed, so the address alone decides
    // about Send.
    type(sheet, "password", PASSWORD);
    type(sheet, "to", GetParam().to);
    EXPECT_EQ(field<QPushButton>(sheet, "send")->isEnabled(), GetParam().sendable);
    const std::string hint = hintOf(sheet);
    if (GetParam().sendable) {
        EXPECT_EQ(hint, "");
    } else {
        EXPECT_NE(hint.find(GetParam().hint), std::string::npos) << hint;
    }
    click(sheet, "cancel");
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_CANCELLED) + " ");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MailComposerAddressTest,
    ::testing::Values(AddressTyped{"empty", "", false, "Type the address"},
                      AddressTyped{"prompt_text", PROMPT, false,
                                   "\u201C"
                                   "enter email adress\u201D is not an e-mail address"},
                      AddressTyped{"one_bad", "a@example.com, bob", false,
                                   "\u201C"
                                   "bob\u201D is not an e-mail address"},
                      AddressTyped{"one", "a@example.com", true, ""},
                      AddressTyped{"with_a_name", "Zo\xC3\xAB Smith <a@example.com>", true, ""},
                      AddressTyped{"two", "a@example.com; B <b@example.net>", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailComposerTest, SendsThePictureAndKeepsTheAccountButNotThePassword) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Normal, USER, PASSWORD, {}});
    {
        // The sheet's reference lives in a block of its own, which ends before outcome() sees the
        // sheet go.
        MailComposerSheet& sheet = show();
        // A name with the address, as a person writes it.
        type(sheet, "to", "Zo\xC3\xAB Smith <friend@example.com>");
        EXPECT_FALSE(field<QPushButton>(sheet, "send")->isEnabled()) << "no account yet";
        // The hint follows what is still missing: with a valid address it asks for the account,
        // then for the password, and is hidden once Send is on.
        EXPECT_NE(hintOf(sheet).find("Fill in the outgoing mail account"), std::string::npos)
            << hintOf(sheet);
        fillAccount(sheet, server);
        EXPECT_FALSE(field<QPushButton>(sheet, "send")->isEnabled()) << "no password yet";
        EXPECT_NE(hintOf(sheet).find("Type the password"), std::string::npos) << hintOf(sheet);
        type(sheet, "password", PASSWORD);
        ASSERT_TRUE(field<QPushButton>(sheet, "send")->isEnabled());
        EXPECT_EQ(hintOf(sheet), "");
        click(sheet, "send");
        // Checked right after the click: the send runs on while the call returns, and the fields
        // are already locked.
        EXPECT_FALSE(field<QLineEdit>(sheet, "to")->isEnabled()) << "fields wait for the send";
    }
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_SENT) + " ");

    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    // The server is given the bare address, while the name stays in the message's To header,
    // checked below.
    EXPECT_EQ(received[0].to, std::vector<std::string>{"friend@example.com"});
    EXPECT_EQ(server.logins(), std::vector<std::string>{std::string(USER) + ":" + PASSWORD});
    // The checks on the decoded message need an outside reader; without one the rest of the test
    // still runs.
    if (mailReaderAvailable()) {
        const ReadMail read = readMail(received[0].data);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.subject, SUBJECT);
        EXPECT_EQ(read.body, BODY);
        EXPECT_EQ(read.from, "me@example.org");
        EXPECT_EQ(read.to, "Zo\xC3\xAB Smith <friend@example.com>");
        EXPECT_TRUE(read.dateParses);
        EXPECT_FALSE(read.messageId.empty());
        ASSERT_EQ(read.attachments.size(), 1u);
        EXPECT_EQ(read.attachments[0].type, "image/png");
        EXPECT_EQ(read.attachments[0].bytes, png(picture_.image()));
        const QImage decoded =
            QImage::fromData(QByteArray::fromStdString(read.attachments[0].bytes), "PNG");
        // The decoder may pick another pixel format, and images of different formats can compare
        // unequal, so the formats are matched first.
        EXPECT_EQ(decoded.convertToFormat(picture_.image().format()), picture_.image());
    }

    // The password is in the secret store only.
    EXPECT_EQ(secrets_.state().secrets.size(), 1u);
    EXPECT_EQ(secrets_.state().secrets.begin()->second, PASSWORD);
    const std::string stored = everythingStored();
    // Finding the server's address shows that the search does reach the account's file, which
    // gives the next check its meaning.
    EXPECT_NE(stored.find("127.0.0.1"), std::string::npos) << "the account is kept";
    EXPECT_EQ(stored.find(PASSWORD), std::string::npos);

    // Next time neither the account nor the password is asked, in this run
    // or the next.
    data_.newRun();
    // A new composer has to get the account and the password from where they were kept, not from
    // its own memory.
    composer_.reset();
    MailComposerSheet& again = show();
    EXPECT_FALSE(field<QGroupBox>(again, "account")->isVisibleTo(&again));
    // The kept password may be found only after the sheet is up, hence a wait instead of a single
    // check.
    EXPECT_TRUE(waitFor([&] { return !passwordAsked(again); }));
    type(again, "to", "second@example.com");
    click(again, "send");
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_SENT) + " ");
    // The server counts over both sheets: one message from the first, one from the second.
    EXPECT_EQ(server.messages().size(), 2u);
}

TEST_F(MailComposerTest, ARefusedPasswordIsSaidInTheSheetAndAskedAgain) {
    // The server accepts this one, so the usual password typed by startSend is refused.
    constexpr const char* RIGHT = "another-password";
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Normal, USER, RIGHT, {}});
    MailComposerSheet& sheet = startSend(server, "friend@example.com");
    const std::string shown = failureShown(sheet);
    EXPECT_NE(shown.find("did not accept the user name or password"), std::string::npos) << shown;
    // The server's own reply is passed on in the sheet beside the plain explanation.
    EXPECT_NE(shown.find("535 5.7.8 Authentication credentials invalid"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find(PASSWORD), std::string::npos);
    EXPECT_TRUE(passwordAsked(sheet));
    // A refused password must not stay in the store, or the next sheet would use it without
    // asking. Its removal may come a little after the failure is shown.
    EXPECT_TRUE(waitFor([this] { return secrets_.state().secrets.empty(); }));
    EXPECT_EQ(field<QLineEdit>(sheet, "to")->text(), "friend@example.com");

    // Another try with the right password goes through.
    type(sheet, "password", RIGHT);
    click(sheet, "send");
    // The failed try left no event behind, so the second try's success is the one outcome.
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_SENT) + " ");
    EXPECT_EQ(server.messages().size(), 1u);
}

TEST_F(MailComposerTest, ARefusedRecipientIsSaidInTheSheetWhichKeepsWhatWasTyped) {
    // The last entry lists the recipients this server turns down; the login itself succeeds.
    SmtpTestServer server({SmtpTestServer::Tls::Implicit,
                           SmtpTestServer::Behaviour::Normal,
                           USER,
                           PASSWORD,
                           {"nobody@example.com"}});
    MailComposerSheet& sheet = startSend(server, "Nobody <nobody@example.com>");
    const std::string shown = failureShown(sheet);
    EXPECT_NE(shown.find("refused a recipient"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Recipient address rejected"), std::string::npos) << shown;
    EXPECT_EQ(field<QLineEdit>(sheet, "to")->text(), "Nobody <nobody@example.com>");
    EXPECT_EQ(field<QLineEdit>(sheet, "subject")->text(), SUBJECT);

    // Given up on: the failure is the outcome, once the sheet is gone.
    click(sheet, "cancel");
    const std::string failed = outcome();
    // Cancel after a failed try reports MAIL_FAILED with the very text the sheet showed.
    // MAIL_CANCELLED is for a sheet closed without a failure.
    EXPECT_EQ(failed, std::string(SocialSharing::MAIL_FAILED) + " " + shown);
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(MailComposerTest, SaveWritesADraftAMailReaderOpens) {
    MailComposerSheet& sheet = show();
    type(sheet, "to", "friend@example.com");
    // A draft needs no password. It is typed so that the searches of the draft and the data folder
    // below have something to find if it leaks. The account stays empty, which must not keep Save
    // from working.
    type(sheet, "password", PASSWORD);
    click(sheet, "save");
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_SAVED) + " ");

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(composer().draftsFolder())) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u) << "one draft and no temporary file";
    EXPECT_EQ(files[0].extension(), ".eml");
    // The photo and the text are the user's alone.
    EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The folder gets mode 0700 where the file has 0600, as a folder needs the execute bit to be
    // entered.
    EXPECT_EQ(std::filesystem::status(files[0].parent_path()).permissions() &
                  std::filesystem::perms::mask,
              std::filesystem::perms::owner_all);

    // The sheet is gone and an alert says where the draft is.
    QMessageBox* alert = nullptr;
    // The alert is not handed out by the composer, so it is looked for among the application's
    // top-level windows. ASSERT stops the test here if there is none, because alert is used right
    // after.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) alert = box;
        }
        return alert != nullptr;
    })) << "no alert";
    EXPECT_EQ(alert->text(), "The message was saved as a draft.");
    EXPECT_EQ(alert->informativeText().toStdString(), files[0].string());
    EXPECT_TRUE(alert->findChild<QLabel*>("qt_msgbox_informativelabel")->isVisible());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A sheet that is hidden but not yet deleted is fine; a visible one is not.
        EXPECT_FALSE(dynamic_cast<MailComposerSheet*>(widget) && widget->isVisible());
    }
    // Return presses the alert's default button, and the wait makes sure no alert stays open for
    // the next test.
    QTest::keyClick(alert, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) return false;
        }
        return true;
    }));
    EXPECT_EQ(files[0].parent_path(), data_.path() / "Drafts");
    const std::string draft = testing_support::readFile(files[0]);
    EXPECT_EQ(draft.find(PASSWORD), std::string::npos);
    EXPECT_EQ(everythingStored().find(PASSWORD), std::string::npos);
    // What follows reads the draft with the outside reader, so the test ends here without one.
    if (!mailReaderAvailable()) return;
    const ReadMail read = readMail(draft);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.defects.empty());
    EXPECT_EQ(read.unsent, "1");
    EXPECT_EQ(read.to, "friend@example.com");
    EXPECT_EQ(read.subject, SUBJECT);
    EXPECT_EQ(read.body, BODY);
    ASSERT_EQ(read.attachments.size(), 1u);
    EXPECT_EQ(read.attachments[0].bytes, png(picture_.image()));
}

TEST_F(MailComposerTest, EscapeIsCancel) {
    MailComposerSheet& sheet = show();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_CANCELLED) + " ");
    // Cancelling must leave no trace: not even the empty folder is made.
    EXPECT_FALSE(std::filesystem::exists(composer().draftsFolder()));
}

TEST_F(MailComposerTest, CancelWhileASilentServerKeepsTheSendWaiting) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Silent, USER, PASSWORD, {}});
    // Must come before startSend, since the first call fixes the time-out. At 30 seconds it is far
    // longer than the short wait below, so the outcome comes from the click and not from a
    // time-out.
    composer(30);
    MailComposerSheet& sheet = startSend(server, "friend@example.com");
    // The sheet still answers while the server says nothing.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(heard_.empty());
    ASSERT_TRUE(field<QPushButton>(sheet, "cancel")->isEnabled());
    click(sheet, "cancel");
    // Stopping a send that is still running counts as cancelled, not failed.
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_CANCELLED) + " ");
}

TEST_F(MailComposerTest, ASilentServerFailsWithATimeOut) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Silent, USER, PASSWORD, {}});
    // One second, so that the silent server soon turns into a failure.
    composer(1);
    MailComposerSheet& sheet = startSend(server, "friend@example.com");
    const std::string shown = failureShown(sheet);
    EXPECT_NE(shown.find("could not be sent"), std::string::npos) << shown;
    // Escape after a failure acts like the Cancel button: it reports the failure, not a
    // cancellation.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_FAILED) + " " + shown);
}

TEST_F(MailComposerTest, WithoutLibcurlTheSendFailsInTheSheetNamingIt) {
    SmtpTestServer server(
        {SmtpTestServer::Tls::Implicit, SmtpTestServer::Behaviour::Normal, USER, PASSWORD, {}});
    // The library is loaded by name at run time, so a name that does not exist plays a machine
    // without libcurl. The loader's error text must reach the sheet.
    composer(10, "libcurl-quorvel-nowhere.so.4");
    MailComposerSheet& sheet = startSend(server, "friend@example.com");
    const std::string shown = failureShown(sheet);
    EXPECT_NE(shown.find("could not be sent"), std::string::npos) << shown;
    EXPECT_NE(shown.find("cannot load libcurl-quorvel-nowhere.so.4"), std::string::npos) << shown;
    EXPECT_EQ(field<QLineEdit>(sheet, "to")->text(), "friend@example.com");
    // The failure leaves the sheet ready for another try, with the address and Send as they were.
    EXPECT_TRUE(field<QPushButton>(sheet, "send")->isEnabled());
    click(sheet, "cancel");
    EXPECT_EQ(outcome(), std::string(SocialSharing::MAIL_FAILED) + " " + shown);
    EXPECT_TRUE(server.messages().empty());
}

}  // namespace
