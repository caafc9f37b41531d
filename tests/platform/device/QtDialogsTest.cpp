/*
 * Opens real message boxes and progress dialogs over a small window registered as the app's, and
 * works them with simulated clicks and keys. Requests go through the Dialogs interface, while the
 * state behind them is read from QtDialogs itself. Dialogs may appear and vanish on later turns of
 * the event loop, so the tests wait for a change in the list of visible dialogs before they look
 * at one or count the answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QWindow>
#include <QtTest/QTest>

#include "device/QtDialogs.h"
#include "runtime/AppWindow.h"
#include "support/EventLoop.h"
#include "support/SuiteWidgetApplication.h"

using device::QtDialogs;
using namespace testing_support;

namespace {

// Real dialogs over a stand-in for the app's window, away from the corner
// of the screen so that centring shows.
class QtDialogsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SuiteWidgetApplication::start(); }
    static void TearDownTestSuite() { SuiteWidgetApplication::stop(); }

    // The window is registered and exposed before a test body runs, so a dialog finds its parent
    // and its position can be compared with settled geometry.
    QtDialogsTest() {
        window_.setGeometry(200, 150, 360, 640);
        window_.show();
        runtime::AppWindow::set(&window_);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    // The order matters: the dialogs go while their parent window is alive and registered.
    // Deletions that Qt has put off are then carried out at once, so no dialog of this test is
    // left among the top-level widgets of the next.
    ~QtDialogsTest() override {
        dialogs_.reset();
        runtime::AppWindow::clear(&window_);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialogs of a kind on the screen now.
    template <typename Dialog>
    static std::vector<Dialog*> shown() {
        std::vector<Dialog*> all;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A closed dialog may still exist while it waits for its deletion, so being of the
            // right type is not enough: it must be visible too.
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                all.push_back(dialog);
            }
        }
        return all;
    }
    // The texts of the visible labels of `dialog`.
    static QStringList labelsOf(QWidget* dialog) {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Labels without text, such as one that holds an icon, are left out, so a test can
            // compare the list with the words alone.
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        }
        return texts;
    }
    // Stands over the app's window: modal to it and centred on it.
    void expectOverTheApp(QWidget* dialog) {
        // The assertion leaves only this helper, not the test that called it; here it keeps the
        // next line from using a null handle.
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), &window_);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        const QPoint offset = dialog->geometry().center() - window_.geometry().center();
        // The distance is |x| + |y|: an offset of (2, 2) passes and (3, 2) does not. Some room is
        // needed because the centre of an odd or even size is rounded to a whole pixel.
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
    }

    // Called as the app calls them, through the interface.
    device::Dialogs& dialogs() { return *dialogs_; }

    QWindow window_;
    std::unique_ptr<QtDialogs> dialogs_ = std::make_unique<QtDialogs>();
};

}  // namespace

TEST_F(QtDialogsTest, AnAlertShowsItsTitleAndMessageInTheBoxOverTheAppsWindow) {
    std::vector<int> answers;
    dialogs().showAlert("Couldn't login to Facebook.\nTry again later.", "The service said no.",
                        {"Later", "Rate now"}, [&](int button) { answers.push_back(button); });
    ASSERT_TRUE(waitFor([] { return shown<QMessageBox>().size() == 1; }));
    QMessageBox* box = shown<QMessageBox>()[0];
    EXPECT_EQ(labelsOf(box), (QStringList{"Couldn't login to Facebook.\nTry again later.",
                                          "The service said no."}));
    expectOverTheApp(box);

    // The button is found by its text, as a message box may arrange its buttons in an order of its
    // own.
    QPushButton* rate = nullptr;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == "Rate now") rate = button;
    }
    ASSERT_NE(rate, nullptr);
    QTest::mouseClick(rate, Qt::LeftButton);
    EXPECT_TRUE(waitFor([] { return shown<QMessageBox>().empty(); }));
    // The answer is the place in the list that was given: "Later" is 0 and "Rate now" is 1. A
    // single entry means the callback ran once.
    EXPECT_EQ(answers, std::vector<int>{1});
}

TEST_F(QtDialogsTest, AlertsComeOneAtATimeEachReadable) {
    dialogs().showAlert("Couldn't open the photo.\nTry another one.", "", {});
    dialogs().showAlert("Couldn't connect to Facebook.\nTry again later.", "", {});
    // A repeat of one shown or waiting would look like no answer at all.
    dialogs().showAlert("Couldn't open the photo.\nTry another one.", "", {});
    dialogs().showAlert("Couldn't connect to Facebook.\nTry again later.", "", {});
    // Four requests hold two different alerts: the first is not counted as waiting, the second is,
    // and both repeats are dropped.
    EXPECT_EQ(dialogs_->alertsWaiting(), 1u);
    for (const char* words : {"Couldn't open the photo.\nTry another one.",
                              "Couldn't connect to Facebook.\nTry again later."}) {
        ASSERT_TRUE(waitFor([] { return shown<QMessageBox>().size() == 1; })) << words;
        QMessageBox* box = shown<QMessageBox>()[0];
        EXPECT_EQ(labelsOf(box), QStringList{words});
        expectOverTheApp(box);
        // The alert was given no buttons, yet its box must have one that the Return key presses.
        QTest::keyClick(box, Qt::Key_Return);
        // The next alert may come up as soon as this one closes, so an empty screen might not be
        // seen in between. The old pointer is only compared, not followed, since its box may be
        // deleted by now.
        ASSERT_TRUE(waitFor(
            [box] { return shown<QMessageBox>().empty() || shown<QMessageBox>()[0] != box; }));
    }
    EXPECT_TRUE(waitFor([] { return shown<QMessageBox>().empty(); }));
    EXPECT_EQ(dialogs_->alertsWaiting(), 0u);
}

TEST_F(QtDialogsTest, TheProgressDialogShowsItsTitleAndEndsAtEveryEnding) {
    enum class Ending { CancelButton, Escape, CloseButton, Hidden };
    // All four passes use the same QtDialogs, so each ending must also leave it able to show a new
    // progress dialog.
    for (const Ending ending :
         {Ending::CancelButton, Ending::Escape, Ending::CloseButton, Ending::Hidden}) {
        const int name = int(ending);
        int cancels = 0;
        dialogs().showProgress("Connecting to Facebook...", "", [&] { ++cancels; });
        ASSERT_TRUE(waitFor([] { return shown<QProgressDialog>().size() == 1; })) << name;
        QProgressDialog* progress = shown<QProgressDialog>()[0];
        EXPECT_TRUE(dialogs_->progressShown());
        EXPECT_EQ(labelsOf(progress), QStringList{"Connecting to Facebook..."});
        expectOverTheApp(progress);
        QPushButton* button = progress->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), "Cancel");
        switch (ending) {
            case Ending::CancelButton:
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            case Ending::Escape:
                QTest::keyClick(progress, Qt::Key_Escape);
                break;
            case Ending::CloseButton:
                // Sends the dialog the same kind of close event as the button in its title bar.
                progress->close();
                break;
            case Ending::Hidden:
                dialogs_->hideProgress();
                break;
        }
        EXPECT_TRUE(waitFor([] { return shown<QProgressDialog>().empty(); })) << name;
        EXPECT_FALSE(dialogs_->progressShown()) << name;
        // The three endings made by the user call back exactly once, even where a cancel is
        // followed by the dialog's own closing. Hiding is the app's doing and calls nothing back.
        EXPECT_EQ(cancels, ending == Ending::Hidden ? 0 : 1) << name;
    }
}

TEST_F(QtDialogsTest, WithoutACancelCallbackTheProgressDialogHasNoCancel) {
    dialogs().showProgress("Working", "Please wait", {});
    ASSERT_TRUE(waitFor([] { return shown<QProgressDialog>().size() == 1; }));
    QProgressDialog* progress = shown<QProgressDialog>()[0];
    // Title and message share one label with a line break between them; an empty message, as in
    // the test above, adds no break.
    EXPECT_EQ(labelsOf(progress), QStringList{"Working\nPlease wait"});
    QPushButton* button = progress->findChild<QPushButton*>();
    // Both a missing button and a hidden one will do; the null check comes first so that the
    // second half can follow the pointer.
    EXPECT_TRUE(button == nullptr || !button->isVisible());
    dialogs_->hideProgress();
    EXPECT_TRUE(waitFor([] { return shown<QProgressDialog>().empty(); }));
}
