/*
 * Drives photo picks and album saves against fake devices and a clock moved by hand, then compares
 * the events sent with the exact list expected. A pick is getImg, an answer from the fake roll or
 * camera, and a run of the clock; a save is saveImg and a run of the clock. Recorded events pile
 * up in events_, so tests that go several rounds clear it in between when they compare a single
 * round. The last tests send CameraRollExt down the same road as CameraRollA.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "App.h"
#include "device/PicturesAlbums.h"
#include "ext/CameraRollExt.h"
#include "graphics/ImgManip.h"
#include "support/ImageCheck.h"
#include "support/IntakeFixture.h"
#include "utils/CameraRollA.h"

using namespace testing_support;
using Events = std::vector<std::string>;

namespace {

// The sides differ so that a quarter turn shows as swapped width and height.
constexpr int W = 64, H = 48;

// All five are recorded, so comparing with a one-event list also fails on a stray or repeated
// event.
const std::vector<std::string> ALL_EVENTS{
    CameraRollA::EVENT_IMAGELOADED, CameraRollA::EVENT_ROLLCANCELLED,
    CameraRollA::EVENT_CAMCANCELLED, CameraRollA::EVENT_SAVEDTOROLL,
    CameraRollA::EVENT_SAVETOROLLFAILED};

class CameraRollATest : public IntakeFixture {
  protected:
    void SetUp() override {
        IntakeFixture::SetUp();
        record(roll_, ALL_EVENTS);
    }
    CameraRollA roll_;
};

}  // namespace

// Orientation 6 needs a quarter turn, so 64 by 48 arrives as 48 by 64; 3 is a half turn and keeps
// the sides. A file without EXIF counts as NORMAL, while EXIF that lacks the tag gives an empty
// label; neither is turned.
TEST_F(CameraRollATest, ARollPictureArrivesUprightByItsExifOrientation) {
    const std::string jpeg = quadrantJpeg(W, H);
    const struct {
        const char* name;
        std::string file;
        const char* label;
        int width, height;
    } cases[] = {
        {"Orientation 6", withApp1(jpeg, exifBlock(6)), "ROTATED_LEFT", H, W},
        {"Orientation 3", withApp1(jpeg, exifBlock(3)), "UPSIDE_DOWN", W, H},
        {"no EXIF block", jpeg, "NORMAL", W, H},
        {"no Orientation tag", withApp1(jpeg, exifBlock(std::nullopt)), "", W, H},
    };
    for (const auto& c : cases) {
        events_.clear();
        roll_.getImg(CameraRollA::TYPE_ROLL);
        // Stays 1 in every round although roll_ is reused: the count belongs to the current pick,
        // not to the whole loop.
        ASSERT_EQ(devices_.roll->browses, 1) << c.name;
        devices_.roll->choose(photoFile("chosen.jpg", c.file));
        clock_->flush();
        EXPECT_EQ(events_, Events{CameraRollA::EVENT_IMAGELOADED}) << c.name;
        EXPECT_EQ(roll_.orientation(), c.label) << c.name;
        ASSERT_TRUE(roll_.getPhoto()) << c.name;
        EXPECT_EQ(roll_.getPhoto()->width(), c.width) << c.name;
        EXPECT_EQ(roll_.getPhoto()->height(), c.height) << c.name;
    }
}

// The turn makes 8000 by 6000 into 6000 by 8000, and 0.12 of that is 720 by 960. Decoding at an
// eighth gives 1000 by 750, still above the 960 by 720 needed before the turn, so the fit only has
// to shrink.
TEST_F(CameraRollATest, ALargePhotoArrivesUprightAndFitted) {
    // An 8000 by 6000 camera photo lying on its side: decoded at an eighth,
    // turned upright and fitted to 720 by 960 in one go.
    const std::string big = withApp1(quadrantJpeg(8000, 6000), exifBlock(6));
    roll_.setFitBox(App::maxW, App::maxH);
    roll_.getImg(CameraRollA::TYPE_ROLL);
    devices_.roll->choose(photoFile("big.jpg", big));
    clock_->flush();
    ASSERT_EQ(events_, Events{CameraRollA::EVENT_IMAGELOADED});
    const raster::BitmapDataPtr photo = roll_.getPhoto();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 720);
    EXPECT_EQ(photo->height(), 960);
    // Upright: the file's top left is now the top right.
    EXPECT_LE(channelDistance(photo->getPixel32(710, 10), TOP_LEFT), 8);
    // The clockwise turn takes the file's bottom right to the bottom left. The probe sits ten
    // pixels in from both edges, and the 8 leaves room for JPEG and scaling loss.
    EXPECT_LE(channelDistance(photo->getPixel32(10, 950), BOTTOM_RIGHT), 8);
    // The app's own fit of it keeps it as it is.
    const raster::BitmapDataPtr fitted = ImgManip::fit(*photo, App::maxW, App::maxH);
    EXPECT_EQ(fitted->width(), 720);
    EXPECT_EQ(fitted->height(), 960);
    // Not even a rounding difference is allowed, so fitting twice costs no quality.
    EXPECT_EQ(maxDifference(*fitted, *photo), 0);
}

// A cancel, a device error and an unsupported device all end in the one cancel event of the source
// asked for, so a caller needs no separate error handling to learn that a pick is over.
TEST_F(CameraRollATest, EveryWayOutOfThePickIsItsCancel) {
    const struct {
        const char* name;
        const char* type;
        bool supported;
        // Plays the user's or device's answer; it does nothing for unsupported sources, where
        // getImg alone must lead to the cancel.
        std::function<void(FakeDevices&)> answer;
        const char* expected;
    } cases[] = {
        {"roll cancelled", "roll", true, [](FakeDevices& d) { d.roll->cancel(); },
         CameraRollA::EVENT_ROLLCANCELLED},
        {"roll error", "roll", true, [](FakeDevices& d) { d.roll->fail(); },
         CameraRollA::EVENT_ROLLCANCELLED},
        {"roll unsupported", "roll", false, [](FakeDevices&) {}, CameraRollA::EVENT_ROLLCANCELLED},
        {"camera cancelled", "camera", true, [](FakeDevices& d) { d.camera->cancel(); },
         CameraRollA::EVENT_CAMCANCELLED},
        {"camera error", "camera", true, [](FakeDevices& d) { d.camera->fail(); },
         CameraRollA::EVENT_CAMCANCELLED},
        {"no camera", "camera", false, [](FakeDevices&) {}, CameraRollA::EVENT_CAMCANCELLED},
    };
    for (const auto& c : cases) {
        events_.clear();
        devices_.rollSupported = devices_.cameraSupported = c.supported;
        roll_.getImg(c.type);
        c.answer(devices_);
        // Runs the clock well on, so that a late second event would show up in the comparison.
        clock_->advance(1000);
        EXPECT_EQ(events_, Events{c.expected}) << c.name;
    }
}

// The choice itself succeeds and only decoding fails; the caller hears a roll cancel and getPhoto
// stays null.
TEST_F(CameraRollATest, APictureThatCannotBeDecodedEndsThePickAsACancel) {
    roll_.getImg(CameraRollA::TYPE_ROLL);
    devices_.roll->choose(photoFile("broken.jpg", "not a picture"));
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollA::EVENT_ROLLCANCELLED});
    EXPECT_EQ(roll_.getPhoto(), nullptr);
}

// Orientation 8 is a quarter turn as well, so the upright height is the stored width, 64.
TEST_F(CameraRollATest, TheCameraSourceTakesTheSameRoad) {
    roll_.getImg(CameraRollA::TYPE_CAMERA);
    // Events serves as a plain list of strings here: one launch, of type "image".
    ASSERT_EQ(devices_.camera->launched, Events{"image"});
    devices_.camera->take(photoFile("capture.jpg", withApp1(quadrantJpeg(W, H), exifBlock(8))));
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollA::EVENT_IMAGELOADED});
    EXPECT_EQ(roll_.getPhoto()->height(), W);
}

// Types are matched exactly, so "Roll" with a capital is unknown too. Unlike an unsupported
// source, an unknown type gets no cancel, so a caller must not wait for an answer to it.
TEST_F(CameraRollATest, AnotherTypeSendsNothingAndOpensNothing) {
    for (const char* type : {"", "gallery", "Roll"}) {
        roll_.getImg(type);
        clock_->advance(1000);
    }
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(devices_.rollsMade, 0);
    EXPECT_EQ(devices_.camerasMade, 0);
}

// Adds an albums factory that writes real files to a folder under dir_, so that tests can look at
// what a save left on disk.
class CameraRollASaveTest : public CameraRollATest {
  protected:
    // A missing folder gives an empty list, since directory_iterator would throw on it. The result
    // is sorted because directory order is unspecified.
    std::vector<std::filesystem::path> files(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> found;
        if (!std::filesystem::exists(folder)) return found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The lambda reads dir_ when albums are made, not when this member is built.
    device::Albums::Factory::Scope albums_{
        [this] { return std::make_unique<device::PicturesAlbums>(dir_ / "Quorvel"); }};
};

// A file is swept only if it has both the name of a save's part and enough age. The running one
// stays because it is fresh, the user's files because of their names, though they are as old as
// the stale one.
TEST_F(CameraRollASaveTest, ASaveAndTheLaunchSweepThePartsOfSavesACrashCutShort) {
    namespace fs = std::filesystem;
    const fs::path folder = dir_ / "Quorvel";
    const auto age = [](const fs::path& path, std::chrono::seconds by) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - by);
    };
    for (const bool atLaunch : {true, false}) {
        SCOPED_TRACE(atLaunch ? "at launch" : "at a save");
        fs::remove_all(folder);
        fs::create_directories(folder);
        // What a killed save left (two minutes old), one of a save running in
        // another instance right now, and the user's own files.
        const fs::path stale = folder / ".quorvel-4242-00000000deadbeef.part";
        const fs::path running = folder / ".quorvel-4343-00000000cafef00d.part";
        const fs::path own[] = {folder / "holiday.png", folder / ".quorvel-notes.part",
                                folder / "holiday.tmp-2023-07"};
        for (const fs::path& p : {stale, running, own[0], own[1], own[2]}) writeFile(p, "x");
        // Ageing has to follow the writing, which sets the time anew; the running part is left at
        // the present time.
        age(stale, std::chrono::seconds(120));
        for (const fs::path& p : own) age(p, std::chrono::seconds(120));

        if (atLaunch) {
            // The return value counts the files removed, here just the stale part.
            EXPECT_EQ(device::PicturesAlbums::sweepLeftovers(folder), 1);
        } else {
            events_.clear();
            roll_.saveImg(raster::BitmapData(6, 4, false, 0xFF336699));
            clock_->flush();
            ASSERT_EQ(events_, Events{CameraRollA::EVENT_SAVEDTOROLL});
        }
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_TRUE(fs::exists(running));
        for (const fs::path& p : own) EXPECT_TRUE(fs::exists(p)) << p;
    }
}

TEST_F(CameraRollASaveTest, TwoSavesWriteTwoPicturesAndSendSavedToRollTwice) {
    raster::BitmapData picture(6, 4, false, 0xFF336699);
    roll_.saveImg(picture);
    // saveImg returns before any result is sent; the event comes with the next run of the clock.
    EXPECT_TRUE(events_.empty());
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollA::EVENT_SAVEDTOROLL});
    roll_.saveImg(picture);
    clock_->flush();
    // This is the vector's count constructor: the same event two times.
    EXPECT_EQ(events_, Events(2, CameraRollA::EVENT_SAVEDTOROLL));

    const auto saved = files(dir_ / "Quorvel");
    // The same picture saved twice gets two names, so the second save does not overwrite the
    // first.
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& path : saved) {
        EXPECT_EQ(path.extension(), ".png") << path;
        const QImage image(QString::fromStdString(path.string()));
        ASSERT_FALSE(image.isNull()) << path;
        EXPECT_EQ(image.size(), QSize(6, 4));
        // The last pixel of the 6 by 4 picture; PNG is lossless, so the colour must match exactly.
        EXPECT_EQ(image.pixel(5, 3), 0xFF336699u);
    }
}

TEST_F(CameraRollASaveTest, AFailingSaveIsReportedAndLeavesNoFile) {
    // A folder that cannot be made, and a picture that is gone.
    writeFile(dir_ / "Quorvel", "a file where the folder should be");
    raster::BitmapData picture(6, 4, false, 0xFF336699);
    roll_.saveImg(picture);
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollA::EVENT_SAVETOROLLFAILED});

    // Frees the path, so that the second failure can come only from the disposed picture.
    std::filesystem::remove(dir_ / "Quorvel");
    events_.clear();
    picture.dispose();
    roll_.saveImg(picture);
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollA::EVENT_SAVETOROLLFAILED});
    // Holds whether the folder was never made or was made and left empty.
    EXPECT_TRUE(files(dir_ / "Quorvel").empty());
}

// Runs on the plain fixture, without the scoped albums factory, so that the albumsSupported flag
// decides. The event carries the cause as a string, which a second listener picks up beside the
// recording one.
TEST_F(CameraRollATest, AlbumsThatCannotTakePicturesAreAFailedSaveWithItsCause) {
    devices_.albumsSupported = false;
    std::string cause;
    roll_.addEventListener(CameraRollA::EVENT_SAVETOROLLFAILED,
                           [&](runtime::Event& e) { cause = e.dataAs<std::string>(); });
    raster::BitmapData picture(2, 2);
    roll_.saveImg(picture);
    EXPECT_TRUE(events_.empty());
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollA::EVENT_SAVETOROLLFAILED});
    EXPECT_NE(cause.find("albums"), std::string::npos) << cause;
}

class CameraRollExtTest : public IntakeFixture {
  protected:
    void SetUp() override {
        IntakeFixture::SetUp();
        record(ext_, {CameraRollExt::IMAGE_LOADED, CameraRollExt::ROLL_CANCELLED});
    }
    CameraRollExt ext_;
};

// init opens the roll by itself, so no separate pick call comes before the answer.
TEST_F(CameraRollExtTest, CancellingTheRollGivesOneCancelled) {
    ext_.init();
    devices_.roll->cancel();
    clock_->advance(1000);
    EXPECT_EQ(events_, Events{CameraRollExt::ROLL_CANCELLED});
    EXPECT_EQ(ext_.getPhoto(), nullptr);
}

TEST_F(CameraRollExtTest, AChosenPhotoIsHandedOnUpright) {
    ext_.init();
    devices_.roll->choose(photoFile("p.jpg", withApp1(quadrantJpeg(W, H), exifBlock(6))));
    clock_->flush();
    EXPECT_EQ(events_, Events{CameraRollExt::IMAGE_LOADED});
    ASSERT_TRUE(ext_.getPhoto());
    EXPECT_EQ(ext_.getPhoto()->width(), H);
}
