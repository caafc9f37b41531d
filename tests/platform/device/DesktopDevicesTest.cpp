/*
 * Drives the file dialog camera roll, the phone camera road and the albums folder on a widget
 * application that lives for the whole suite. The fixture records the camera roll's events with
 * the file path they carry: a test browses, closes the dialog by hand and then reads what was
 * heard. The manual clock runs the answers that come on a later turn.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QWindow>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>

#include "device/CameraScreen.h"
#include "device/FileDialogCameraRoll.h"
#include "device/PicturesAlbums.h"
#include "ext/PhoneCamera.h"
#include "runtime/AppWindow.h"
#include "runtime/ManualClock.h"
#include "support/PhotoFixtures.h"
#include "support/ScratchPath.h"
#include "support/SuiteWidgetApplication.h"

using namespace testing_support;

namespace {

// The desktop backends need a widget application; without a display the
// offscreen platform serves.
class DesktopDevicesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SuiteWidgetApplication::start(); }
    static void TearDownTestSuite() { SuiteWidgetApplication::stop(); }

    struct Heard {
        std::string type;
        std::string path;
    };
    // One handler listens for all three endings of a browse, so heard_ also shows a wrong ending
    // or a second one. It reads the data of each event as a MediaFile, whatever the event's type.
    void listen(runtime::EventDispatcher& source) {
        for (const char* type :
             {device::CameraRoll::SELECT, device::CameraRoll::CANCEL, device::CameraRoll::ERROR}) {
            source.addEventListener(type, this, [this](runtime::Event& e) {
                heard_.push_back({e.type, e.dataAs<device::MediaFile>().path});
            });
        }
    }

    runtime::ManualClock::Scope clock_;
    std::vector<Heard> heard_;
};

}  // namespace

TEST_F(DesktopDevicesTest, TheFileDialogRollReportsAChoiceOrACancel) {
    const auto dir = testing_support::scratchPath("quorvel-roll-dialog-test");
    std::filesystem::create_directories(dir);
    // The file has to exist, because a dialog in ExistingFile mode does not accept the name of a
    // missing one.
    const std::string photo = (dir / "photo.jpg").string();
    writeFile(photo, quadrantJpeg(16, 16));

    for (bool choose : {true, false}) {
        heard_.clear();
        device::FileDialogCameraRoll roll;
        ASSERT_TRUE(roll.isSupported());
        listen(roll);
        roll.browseForImage();
        QFileDialog* dialog = roll.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        // Every format the photo road reads, HEIC and the plug-ins' among them.
        const QStringList patterns =
            dialog->nameFilters().join(' ').replace('(', ' ').replace(')', ' ').split(
                ' ', Qt::SkipEmptyParts);
        // With the brackets turned into spaces, a filter such as "Images (*.tif *.tiff)" splits
        // into whole words. The list is then searched for equal entries, so "*.tiff" can't pass
        // for "*.tif".
        for (const char* pattern :
             {"*.jpg", "*.jpeg", "*.png", "*.heic", "*.heif", "*.webp", "*.tif", "*.tiff"}) {
            EXPECT_TRUE(patterns.contains(pattern)) << pattern;
        }
        EXPECT_FALSE(dialog->nameFilters().join(' ').contains("*.txt"));
        EXPECT_TRUE(heard_.empty()) << "the dialog does not block";
        if (choose) {
            dialog->selectFile(QString::fromStdString(photo));
            // The call is virtual, so the dialog's own accept still runs through the base pointer.
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
        } else {
            dialog->reject();
        }
        // No event loop runs between the closing of the dialog and this check, so the report must
        // come during accept or reject itself.
        ASSERT_EQ(heard_.size(), 1u);
        EXPECT_EQ(heard_[0].type, choose ? device::CameraRoll::SELECT : device::CameraRoll::CANCEL);
        if (choose) {
            EXPECT_EQ(heard_[0].path, photo);
        }
    }
    std::filesystem::remove_all(dir);
}

// Stands for the app's window: counts the presses that reach its screen.
class PressedWindow : public QWindow {
  public:
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(DesktopDevicesTest, WhileTheFileDialogIsOpenThePressesOnTheAppsWindowDoNothing) {
    PressedWindow window;
    window.setGeometry(100, 100, 320, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Has to come before the browse: this is the window the dialog is expected to take as its
    // transient parent.
    runtime::AppWindow::set(&window);
    {
        // The inner block destroys the roll before the second click, which needs a window that
        // nothing blocks any more.
        device::FileDialogCameraRoll roll;
        listen(roll);
        roll.browseForImage();
        QFileDialog* dialog = roll.dialog();
        ASSERT_NE(dialog, nullptr);
        // A widget has no window handle until its native window exists, and the next check goes
        // through that handle.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowHandle()->transientParent(), &window);
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(160, 400));
        EXPECT_EQ(window.presses, 0) << "the dialog is modal to the app's window";
        dialog->reject();
        // Still a single event, so the blocked click did not end the browse on its own.
        ASSERT_EQ(heard_.size(), 1u);
        EXPECT_EQ(heard_[0].type, device::CameraRoll::CANCEL);
    }
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(160, 400));
    EXPECT_EQ(window.presses, 1) << "the window takes presses again once the dialog is gone";
    // The window is a local, so its registration must not outlast the test.
    runtime::AppWindow::clear(&window);
}

TEST_F(DesktopDevicesTest, WithoutACameraThePhoneCameraRoadEndsInItsCancel) {
    if (device::CameraScreen::create()->isSupported()) GTEST_SKIP() << "this machine has a camera";
    PhoneCamera camera;
    std::vector<std::string> events;
    for (const char* type :
         {PhoneCamera::EVENT_TAKEN, PhoneCamera::EVENT_ONERROR, PhoneCamera::EVENT_CANCEL}) {
        camera.addEventListener(type, [&](runtime::Event& e) { events.push_back(e.type); });
    }
    camera.getImage();
    clock_->flush();
    // A missing camera reaches the app as a cancel and not as EVENT_ONERROR, and as one event
    // only.
    EXPECT_EQ(events, std::vector<std::string>{PhoneCamera::EVENT_CANCEL});
}

TEST_F(DesktopDevicesTest, TheAlbumsFolderIsQuorvelInsidePictures) {
    const auto folder = device::PicturesAlbums::defaultFolder();
    // Only the last part of the path is compared, since the folder above it depends on the user's
    // system.
    EXPECT_EQ(folder.filename(), "Quorvel");
    EXPECT_TRUE(device::PicturesAlbums().isSupported());
}
