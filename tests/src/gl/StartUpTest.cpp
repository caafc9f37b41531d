/*
 * Checks start-up from the choice of a device profile to the first drawn frame, stepping
 * ShellHarness by its manual clock. The device cases compare constants, asset choice and stage
 * size after a launch. The chain tests make context creation throw for chosen levels, then read
 * back the levels tried, the fatal message and its time. The last test draws with a real context
 * and compares the frame with the picture on disk. `failing` and `realGpu` are set before
 * launch(), because contexts may be requested from then on.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "ShellHarness.h"
#include "gpu/Context3D.h"
#include "raster/BitmapData.h"
#include "support/TestPaths.h"

using shell_test::ShellHarness;

namespace {

struct DeviceCase {
    const char* profile;
    bool isiPadRetina, isAndroidTabletRetina, isAndroidRetina;
    // andrScale does not follow from the stage size: both android-480x800 rows have a 240 by 400
    // stage but 0.75 and 1, and 600x1024 and 601x1024 share 300 by 512 with the same split.
    double interfaceScale, andrScale;
    int stageWidth, stageHeight;
    const char* textureFolder;
    // In each row this times interfaceScale is 2, also for iphone3 with its 1x textures.
    double assetScale;
    // The name puts the longer side first: a 600 by 1024 screen takes preloader_1024_600.
    const char* picture;
};

// gtest finds this by the argument's namespace and prints the profile name for a failing case
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DeviceCase& c) {
    return out << c.profile;
}

class StartUpOnDevice : public ::testing::TestWithParam<DeviceCase> {};

}  // namespace

TEST_P(StartUpOnDevice, FlagsScalesStageAndPicture) {
    const DeviceCase& c = GetParam();
    ShellHarness h;
    h.launch(c.profile);
    // Shorter than the 100 ms wait that follows a failed probe, so these values belong to a start
    // on the first level.
    h.clock->advance(50);
    ASSERT_TRUE(h.fatal.empty());
    EXPECT_EQ(Constants::isiPadRetina, c.isiPadRetina);
    EXPECT_EQ(Constants::isAndroidTabletRetina, c.isAndroidTabletRetina);
    EXPECT_EQ(Constants::isAndroidRetina, c.isAndroidRetina);
    // Exact comparison is fine here, since 0.75, 1 and 2 have exact binary forms.
    EXPECT_EQ(Constants::INTERFACE_SCALE, c.interfaceScale);
    EXPECT_EQ(Constants::ANDR_SCALE, c.andrScale);
    EXPECT_EQ(Constants::STAGE_WIDTH, c.stageWidth);
    EXPECT_EQ(Constants::STAGE_HEIGHT, c.stageHeight);
    EXPECT_EQ(h.air->textureFolder(), c.textureFolder);
    EXPECT_EQ(h.air->assets()->scaleFactor(), c.assetScale);
    EXPECT_EQ(h.air->startupPicture(), c.picture);
    // The framework's stage is the screen scaled by f into the logical
    // stage (the logical stage itself on even screens), its viewport the screen.
    ASSERT_NE(h.air->display(), nullptr);
    const double w = runtime::Capabilities::screenResolutionX();
    const double hgt = runtime::Capabilities::screenResolutionY();
    // The larger ratio wins, so neither side exceeds the logical stage. On a 640 by 960 screen
    // both ratios are 2 and the stage is 320 by 480. On 601 by 1024 they are 601/300 and 2; the
    // first is taken, and the height becomes int(511.1) = 511, one less than STAGE_HEIGHT.
    const double f = std::max(w / c.stageWidth, hgt / c.stageHeight);
    EXPECT_EQ(h.air->display()->stage().stageWidth(), int(w / f));
    EXPECT_EQ(h.air->display()->stage().stageHeight(), int(hgt / f));
    EXPECT_EQ(h.air->display()->viewPort().width, runtime::Capabilities::screenResolutionX());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StartUpOnDevice,
    ::testing::Values(DeviceCase{"iphone4", false, false, false, 1, 1, 320, 480, "textures/2x", 2,
                                 "preloader_960_640"},
                      DeviceCase{"iphone3", false, false, false, 1, 1, 320, 480, "textures/1x", 2,
                                 "preloader_480_320"},
                      DeviceCase{"ipad-retina", true, false, false, 2, 1, 768, 1024, "textures/2x",
                                 1, "preloader_2048_1536"},
                      DeviceCase{"android-480x800", false, false, true, 1, 0.75, 240, 400,
                                 "textures/2x", 2, "preloader_800_480"},
                      DeviceCase{"android-480x800-mdpi", false, false, true, 1, 1, 240, 400,
                                 "textures/2x", 2, "preloader_800_480"},
                      DeviceCase{"android-1080x1920", false, true, false, 2, 1, 540, 960,
                                 "textures/2x", 1, "preloader_1920_1080"},
                      DeviceCase{"android-720x1280", false, false, true, 1, 1, 360, 640,
                                 "textures/2x", 2, "preloader_1280_720"},
                      DeviceCase{"android-800x1280", false, false, true, 1, 1, 400, 640,
                                 "textures/2x", 2, "preloader_1280_800"},
                      DeviceCase{"android-752x1280", false, false, true, 1, 1, 376, 640,
                                 "textures/2x", 2, "preloader_1280_800"},
                      DeviceCase{"android-720x1184", false, false, true, 1, 1, 360, 592,
                                 "textures/2x", 2, "preloader_1280_720"},
                      DeviceCase{"android-600x1024", false, false, true, 1, 0.75, 300, 512,
                                 "textures/2x", 2, "preloader_1024_600"},
                      DeviceCase{"android-601x1024", false, false, true, 1, 1, 300, 512,
                                 "textures/2x", 2, "preloader_1024_600"},
                      DeviceCase{"android-480x854", false, false, true, 1, 0.75, 240, 427,
                                 "textures/2x", 2, "preloader_854_480"}),
    [](const auto& info) {
        std::string name = info.param.profile;
        for (char& ch : name) {
            // gtest allows letters, digits and underscores in these names: android-480x800 becomes
            // android_480x800. The cast is needed because isalnum is undefined for negative char
            // values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(StartUpPicture, HeightsWithoutAPictureOfTheirOwn) {
    EXPECT_EQ(QuorvelAir::startupPictureName(true, 750, 1334), "preloader_1280_720");
    EXPECT_EQ(QuorvelAir::startupPictureName(false, 1200, 1920), "preloader_1920_1200");
    EXPECT_EQ(QuorvelAir::startupPictureName(false, 1920, 1080), "preloader_1920_1080");
    // The same picture as for 1200 by 1920: turning the screen does not change the choice.
    EXPECT_EQ(QuorvelAir::startupPictureName(false, 1920, 1200), "preloader_1920_1200");
    // The choice is not the nearest height: 1800 is closer to 1920 than to 1280, yet the 1280 by
    // 720 picture is used.
    EXPECT_EQ(QuorvelAir::startupPictureName(false, 1080, 1800), "preloader_1280_720");
}

TEST(StartUpChain, EveryLevelFailingStopsWithTheLastLevelNamed) {
    // With one layer the callback throws for each level; with none it is never called, and the
    // outcome must be the same.
    for (int layers : {1, 0}) {
        ShellHarness h;
        h.failing = {gpu::FeatureLevel::Extended, gpu::FeatureLevel::Standard,
                     gpu::FeatureLevel::Baseline};
        h.launch("phone", layers);
        // Far beyond the expected 200 ms, so a second report would show up as a second entry in
        // `fatal`.
        h.clock->advance(1000);
        ASSERT_EQ(h.fatal.size(), 1u) << layers;
        EXPECT_EQ(h.fatal[0],
                  "QuorvelAir: no GPU context could be created for the profile baseline");
        // Two 100 ms waits between the three probes, also without a GPU layer.
        EXPECT_DOUBLE_EQ(h.fatalAt, 200) << layers;
        EXPECT_TRUE(h.air->startupPicture().empty()) << "init ran";
        EXPECT_EQ(h.air->display(), nullptr);
    }
}

TEST(StartUpChain, AFailingRichLevelFallsBackToTheNext) {
    ShellHarness h;
    h.failing = {gpu::FeatureLevel::Extended};
    h.launch("phone");
    h.untilMenu();
    EXPECT_TRUE(h.fatal.empty());
    // The probe of the first two, then the framework's own context.
    EXPECT_EQ(h.tried, (std::vector<gpu::FeatureLevel>{gpu::FeatureLevel::Extended,
                                                       gpu::FeatureLevel::Standard,
                                                       gpu::FeatureLevel::Standard}));
    EXPECT_TRUE(h.air->started());
    EXPECT_EQ(h.air->background(), nullptr);
    EXPECT_TRUE(h.nativeStage->children().empty());  // the picture left the native stage
}

// The display's first frame is the start-up picture under the loading bar:
// the window, shown by that frame, shows it first, neither black nor the
// menu.
TEST(StartUpFirstFrame, IsTheStartUpPictureUnderTheLoadingBar) {
    ShellHarness h;
    h.realGpu = true;
    h.launch("phone");
    auto drawn = [&] { return h.air->display() && h.air->display()->framesDrawn() > 0; };
    // Steps of 1 ms stop close to the first frame; coarser ones could run past it before drawn()
    // is asked again.
    for (int i = 0; i < 1000 && !drawn(); ++i) h.clock->advance(1);
    ASSERT_TRUE(drawn());
    ASSERT_TRUE(h.app());
    EXPECT_FALSE(h.app()->mainMenu());

    // Filled with opaque black, so a readback that wrote nothing would fail the comparison.
    raster::BitmapData frame(640, 960, false, 0xFF000000);
    h.nativeStage->gpuLayers().front()->context3D()->drawToBitmapData(frame);
    const QImage picture =
        QImage(QString::fromStdString(
                   (testing_support::assetsDir() / "startup" / "preloader_960_640.jpg").string()))
            .convertToFormat(QImage::Format_RGB32);
    // Equal sizes let the pixels be compared one to one, and a picture that failed to load, being
    // 0 by 0, stops here.
    ASSERT_EQ(picture.size(), QSize(640, 960));
    // Above the bar (its top at 0.85 of the height) the frame is the picture.
    double difference = 0;
    int samples = 0;
    // The bar starts at 0.85 * 960 = 816, which leaves 36 rows of margin. Every seventh row and
    // column gives 112 * 92 points.
    for (int y = 0; y < 780; y += 7) {
        for (int x = 0; x < 640; x += 7) {
            const std::uint32_t a = frame.getPixel32(x, y);
            const QRgb b = picture.pixel(x, y);
            difference += std::abs(int((a >> 16) & 0xFF) - qRed(b)) +
                          std::abs(int((a >> 8) & 0xFF) - qGreen(b)) +
                          std::abs(int(a & 0xFF) - qBlue(b));
            samples += 3;
        }
    }
    // A mean over the channels, out of 255: small rounding differences pass, while a black frame
    // or another screen would not.
    EXPECT_LT(difference / samples, 3.0);
}
