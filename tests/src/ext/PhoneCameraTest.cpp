/*
 * Drives the camera road with simulated devices and a manual clock. A test launches the camera,
 * lets the fake device deliver a file, cancel or fail, and then runs the clock, since results
 * arrive later than the call. Recorded events and the photo held by the camera are then compared
 * with what is expected.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ext/PhoneCamera.h"
#include "support/IntakeFixture.h"

using namespace testing_support;
using Events = std::vector<std::string>;

namespace {

constexpr int W = 64, H = 48;

// One EXIF situation and its expected result. withExif false means a file with no EXIF block at
// all, while an empty orientation with withExif true means a block that lacks the orientation tag.
struct OrientationCase {
    const char* name;
    bool withExif;
    std::optional<int> orientation;
    const char* label;
    bool quarterTurn;
    // Where the source's top-left quadrant ends up: the corner pixel of the result.
    int cornerX, cornerY;
};

// Listens for all three outcomes, so comparing the whole event list also proves that no other
// outcome was reported.
class PhoneCameraTest : public IntakeFixture {
  protected:
    void SetUp() override {
        IntakeFixture::SetUp();
        record(camera_,
               {PhoneCamera::EVENT_TAKEN, PhoneCamera::EVENT_ONERROR, PhoneCamera::EVENT_CANCEL});
    }
    PhoneCamera camera_;
};

class PhoneCameraOrientationTest : public PhoneCameraTest,
                                   public ::testing::WithParamInterface<OrientationCase> {};

// JPEG compression is lossy, so each colour channel may differ by up to 40: 0xFF against 0xD7
// still passes. Alpha is not compared.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40) return false;
    }
    return true;
}

}  // namespace

// Only values 3, 6 and 8 turn the picture. Mirrored values keep the source layout and are reported
// as their bare number.
TEST_P(PhoneCameraOrientationTest, TheCapturedPhotoArrivesUpright) {
    const OrientationCase& c = GetParam();
    const std::string jpeg = quadrantJpeg(W, H);
    const std::string file =
        photoFile("capture.jpg", c.withExif ? withApp1(jpeg, exifBlock(c.orientation)) : jpeg);

    camera_.getImage();
    ASSERT_NE(devices_.camera, nullptr);
    // Exactly one launch, asking for a still image.
    EXPECT_EQ(devices_.camera->launched, Events{"image"});
    devices_.camera->take(file);
    clock_->flush();

    ASSERT_EQ(events_, Events{PhoneCamera::EVENT_TAKEN});
    EXPECT_EQ(camera_.orientation(), c.label);
    const auto photo = camera_.getPhoto();
    ASSERT_TRUE(photo);
    // A quarter turn swaps the sides, so the 64 x 48 source becomes 48 x 64. With value 6 the
    // source's top-left colour is then looked for at (47, 0), with value 8 at (0, 63).
    EXPECT_EQ(photo->width(), c.quarterTurn ? H : W);
    EXPECT_EQ(photo->height(), c.quarterTurn ? W : H);
    EXPECT_TRUE(near(photo->getPixel32(c.cornerX, c.cornerY), TOP_LEFT))
        << std::hex << photo->getPixel32(c.cornerX, c.cornerY);
}

INSTANTIATE_TEST_SUITE_P(
    ExifValues, PhoneCameraOrientationTest,
    ::testing::Values(OrientationCase{"Normal1", true, 1, "NORMAL", false, 0, 0},
                      OrientationCase{"Mirrored2", true, 2, "2", false, 0, 0},
                      OrientationCase{"UpsideDown3", true, 3, "UPSIDE_DOWN", false, W - 1, H - 1},
                      OrientationCase{"Mirrored4", true, 4, "4", false, 0, 0},
                      OrientationCase{"Mirrored5", true, 5, "5", false, 0, 0},
                      // Top left of the source becomes top right of the result.
                      OrientationCase{"RotatedLeft6", true, 6, "ROTATED_LEFT", true, H - 1, 0},
                      OrientationCase{"Mirrored7", true, 7, "7", false, 0, 0},
                      // Top left of the source becomes bottom left of the result.
                      OrientationCase{"RotatedRight8", true, 8, "ROTATED_RIGHT", true, 0, W - 1},
                      OrientationCase{"Unknown9", true, 9, "UNKNOWN", false, 0, 0},
                      OrientationCase{"WithoutTheTag", true, std::nullopt, "", false, 0, 0},
                      OrientationCase{"WithoutEXIF", false, std::nullopt, "", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A device failure is reported like the user backing out, as a cancel and not as an error.
TEST_F(PhoneCameraTest, LeavingOrBreakingTheScreenGivesOneCancelAndNothingElse) {
    for (bool broken : {false, true}) {
        events_.clear();
        PhoneCamera camera;
        record(camera,
               {PhoneCamera::EVENT_TAKEN, PhoneCamera::EVENT_ONERROR, PhoneCamera::EVENT_CANCEL});
        camera.getImage();
        broken ? devices_.camera->fail() : devices_.camera->cancel();
        // Running well past the event gives a delayed duplicate the chance to show up.
        clock_->advance(1000);
        EXPECT_EQ(events_, Events{PhoneCamera::EVENT_CANCEL}) << (broken ? "error" : "cancel");
        EXPECT_EQ(camera.getPhoto(), nullptr);
    }
}

// Even when the outcome is known at once, the event waits for the clock, so a caller never
// receives it while still inside getImage.
TEST_F(PhoneCameraTest, WithoutACameraTheRoadReportsItsCancelAfterTheCall) {
    devices_.cameraSupported = false;
    camera_.getImage();
    EXPECT_EQ(devices_.cameraLaunches, 0);
    EXPECT_TRUE(events_.empty());
    clock_->flush();
    EXPECT_EQ(events_, Events{PhoneCamera::EVENT_CANCEL});
}

TEST_F(PhoneCameraTest, AFileThatDoesNotDecodeIsAnError) {
    const std::string jpeg = withApp1(quadrantJpeg(W, H), exifBlock(6));
    // Half of a valid JPEG and plain text both have to fail. The same camera object is used for
    // both, so a failed attempt must not block the next one.
    for (const std::string& bytes : {jpeg.substr(0, jpeg.size() / 2), std::string("garbage")}) {
        events_.clear();
        camera_.getImage();
        devices_.camera->take(photoFile("broken.jpg", bytes));
        clock_->flush();
        EXPECT_EQ(events_, Events{PhoneCamera::EVENT_ONERROR});
        EXPECT_EQ(camera_.getPhoto(), nullptr);
    }
}

TEST_F(PhoneCameraTest, ThePhotoIsThereOnlyBetweenTakenAndDispose) {
    EXPECT_EQ(camera_.getPhoto(), nullptr);
    camera_.getImage();
    devices_.camera->take(photoFile("capture.jpg", quadrantJpeg(W, H)));
    // Delivering the file is not enough; the photo appears only once the clock has run.
    EXPECT_EQ(camera_.getPhoto(), nullptr);
    clock_->flush();
    const auto photo = camera_.getPhoto();
    ASSERT_TRUE(photo);
    camera_.dispose();
    EXPECT_EQ(camera_.getPhoto(), nullptr);
    // Disposal releases the picture itself, so a pointer kept by the caller still exists but
    // refers to a disposed bitmap.
    EXPECT_TRUE(photo->disposed());
    // A repeated dispose must be harmless.
    camera_.dispose();
}

// The handler destroys the camera while its event is still being dispatched, so the code behind
// the dispatch must not touch the camera afterwards.
TEST_F(PhoneCameraTest, TheListenerMayDisposeAndDropTheCameraInItsHandler) {
    auto camera = std::make_unique<PhoneCamera>();
    raster::BitmapDataPtr kept;
    camera->addEventListener(PhoneCamera::EVENT_TAKEN, [&](runtime::Event&) {
        // The copy is needed because the dispose on the next line invalidates the original photo.
        kept = camera->getPhoto()->clone();
        camera->dispose();
        camera.reset();
    });
    camera->getImage();
    devices_.camera->take(photoFile("capture.jpg", quadrantJpeg(W, H)));
    clock_->flush();
    EXPECT_EQ(camera, nullptr);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), W);
}
