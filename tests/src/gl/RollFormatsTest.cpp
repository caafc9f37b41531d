// The photos people keep on a desktop, each through the camera-roll road to
// the working photo: HEIC as an iPhone writes it (turned by its rotation and
// its EXIF tag, by its rotation alone, or mirrored), WebP and TIFF, CMYK
// JPEGs of every kind against their YCbCr twin, and a JPEG whose reduced
// decode rounds a side up.

#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>
#include <string>
#include <vector>

#include "RoadsHarness.h"
#include "graphics/ImgManip.h"
#include "runtime/Console.h"
#include "runtime/PictureLoader.h"
#include "support/CmykJpeg.h"
#include "support/HeifWriter.h"
#include "support/ImageCheck.h"
#include "support/TestPaths.h"

using shell_test::RoadsHarness;
using namespace testing_support;

namespace {

QImage fixtureImage(const std::string& name) {
    return QImage(QString::fromStdString(fixture(name).string()));
}

// The working photo the roll road makes of `bytes`, chosen as `name`.
raster::BitmapDataPtr throughTheRoll(RoadsHarness& r, const std::string& name,
                                     const std::string& bytes) {
    const std::string path = r.file(name, bytes);
    r.h.tapCentre(*r.app().galleryButton());
    EXPECT_NE(r.devices.roll, nullptr);
    if (!r.devices.roll) return nullptr;
    r.devices.roll->choose(path);
    r.h.clock->flush();
    return App::_statImage;
}

// The upright portrait as libheif decodes it from the file that stores it so.
raster::BitmapDataPtr uprightPortrait() {
    std::string error;
    const auto portrait = runtime::PictureLoader::decode(readFile(fixture("portrait.heic")), error);
    EXPECT_TRUE(portrait) << error;
    return portrait;
}

raster::BitmapDataPtr transposed(const raster::BitmapData& picture) {
    return std::make_shared<raster::BitmapData>(
        picture.image().transformed(QTransform(0, 1, 1, 0, 0, 0)), false);
}

}  // namespace

TEST(RollFormats, AnIphonePhotoWithAFaceOpensInTheEditor) {
    RoadsHarness r;
    const auto photo = throughTheRoll(r, "IMG_0001.HEIC", readFile(fixture("portrait.heic")));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width(), 288);
    EXPECT_EQ(photo->height(), 384);
    const auto steps = r.run(20000, "preview");
    EXPECT_EQ(RoadsHarness::names(steps).back(), "preview");
    EXPECT_FALSE(App::staticfaces.empty());
}

// The turn is applied once: by the EXIF tag where it asks for one (the
// file's own rotation, which says the same, left out), else by the file's
// rotation; a mirrored orientation stays as stored, as a JPEG's does.
TEST(RollFormats, AHeicPhotoStandsAsItsOrientationSaysTurnedOnce) {
    const auto upright = uprightPortrait();
    ASSERT_NE(upright, nullptr);
    const auto stored = transposed(*upright);
    const struct {
        const char* file;
        const raster::BitmapData& expected;
    } cases[] = {
        {"portrait-turned.heic", *upright},
        {"portrait-rotation.heic", *upright},
        {"portrait-mirrored.heic", *stored},
    };
    for (const auto& c : cases) {
        RoadsHarness r;
        const auto photo = throughTheRoll(r, c.file, readFile(fixture(c.file)));
        ASSERT_NE(photo, nullptr) << c.file;
        ASSERT_EQ(photo->width(), c.expected.width()) << c.file;
        ASSERT_EQ(photo->height(), c.expected.height()) << c.file;
        EXPECT_LT(meanDifference(*photo, c.expected), 4) << c.file;
    }
}

// An iPhone cuts its photo into tiles under a grid image and turns the grid.
TEST(RollFormats, ATiledHeicIsPutTogetherAndStandsUpright) {
    const auto upright = uprightPortrait();
    ASSERT_NE(upright, nullptr);
    const QImage stored = upright->image().transformed(QTransform().rotate(-90));
    RoadsHarness r;
    const auto photo = throughTheRoll(
        r, "IMG_0002.HEIC",
        encodeHeifGrid(stored, {60, heif_orientation_rotate_90_cw, exifBlock(6), "medium"}, 128));
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->width(), upright->width());
    ASSERT_EQ(photo->height(), upright->height());
    EXPECT_LT(meanDifference(*photo, *upright), 4);
}

TEST(RollFormats, ADamagedHeicIsRefusedWithItsCauseAndTheMenuComesBack) {
    const std::string heic = readFile(fixture("portrait.heic"));
    // Noise over the start of the coded picture (the media data box), where
    // the decoder meets it at once. HEVC data carries no check sums: noise
    // further in decodes to a damaged picture that no decoder tells apart.
    std::string garbled = heic;
    const std::size_t coded = heic.find("mdat");
    ASSERT_NE(coded, std::string::npos);
    std::uint32_t noise = 99;
    for (std::size_t i = coded + 4; i < coded + 68 && i < heic.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        garbled[i] = char(noise >> 16);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut off", heic.substr(0, heic.size() * 2 / 3)},
        {"noise in the picture", garbled},
        {"no box past the file type", heic.substr(0, 40)},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        const auto previous =
            runtime::Console::setSink([&](const std::string& line) { lines.push_back(line); });
        RoadsHarness r;
        const std::string path = r.file("broken.heic", c.bytes);
        r.h.tapCentre(*r.app().galleryButton());
        r.devices.roll->choose(path);
        r.h.clock->flush();
        runtime::Console::setSink(previous);
        EXPECT_TRUE(r.menuUsable()) << c.name;
        ASSERT_EQ(r.dialogs().alerts.size(), 1u) << c.name;
        EXPECT_EQ(r.dialogs().alerts[0].title, App::ALERT_ROLL) << c.name;
        EXPECT_EQ(r.app().detector(), nullptr) << c.name;
        bool named = false;
        for (const std::string& line : lines) {
            named = named || line.find("PictureLoader: corrupt HEIF picture") != std::string::npos;
        }
        EXPECT_TRUE(named) << c.name;
    }
}

TEST(RollFormats, WebpAndTiffPhotosComeFittedAsTheyAre) {
    // Larger than the box, so that the fit shows.
    const QImage photo = fixtureImage("astronaut.png")
                             .scaled(1200, 1200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    const raster::BitmapData whole(photo, false);
    const auto expected = ImgManip::fit(whole, App::maxW, App::maxH);
    for (const char* format : {"WEBP", "TIFF"}) {
        RoadsHarness r;
        const auto working =
            throughTheRoll(r, std::string("photo.") + format, encode(photo, format));
        ASSERT_NE(working, nullptr) << format;
        ASSERT_EQ(working->width(), 960) << format;
        ASSERT_EQ(working->height(), 960) << format;
        EXPECT_LT(meanDifference(*working, *expected), 3) << format;
    }
}

TEST(RollFormats, ACmykJpegHasTheColoursOfItsYcbcrTwin) {
    // A photo and the four flat quadrants, wider than the box so that the
    // decode is reduced.
    QImage photo = fixtureImage("astronaut.png")
                       .scaled(2400, 2400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    const QImage flat = quadrants(400, 400).image();
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) photo.setPixel(x, y, flat.pixel(x, y));
    }
    RoadsHarness twinRoad;
    const auto twin = throughTheRoll(twinRoad, "twin.jpg", encode(photo, "JPEG"));
    ASSERT_NE(twin, nullptr);
    const auto reference = std::make_shared<raster::BitmapData>(*twin);
    const struct {
        const char* name;
        CmykKind kind;
    } cases[] = {
        {"Adobe CMYK", CmykKind::AdobeCmyk},
        {"Adobe YCCK", CmykKind::AdobeYcck},
        {"plain CMYK", CmykKind::PlainCmyk},
    };
    for (const auto& c : cases) {
        RoadsHarness r;
        const auto working = throughTheRoll(r, "print.jpg", cmykJpeg(photo, c.kind));
        ASSERT_NE(working, nullptr) << c.name;
        ASSERT_EQ(working->width(), 960) << c.name;
        ASSERT_EQ(working->height(), 960) << c.name;
        EXPECT_LT(meanDifference(*working, *reference), 3) << c.name;
        expectQuadrants(*working, 160, 160, c.name);
    }
}

TEST(RollFormats, AJpegDecodedReducedStillGetsTheFitsSize) {
    // Halved, 1923 rows round up to 962, and the fit of 541 by 962 would be
    // 539 by 960; the photo's own fit is 540 by 960.
    RoadsHarness r;
    const auto photo = throughTheRoll(r, "tall.jpg", quadrantJpeg(1082, 1923));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width(), 540);
    EXPECT_EQ(photo->height(), 960);
    expectQuadrants(*photo, 540, 960, "1082x1923");
}
