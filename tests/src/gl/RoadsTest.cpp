/*
 * Drives the app from its menu along the photo roads, with fake devices and dialogs, and checks
 * what shows, in which order and for how long. The usual path is to tap a menu button, let the
 * fake camera or roll answer, then either flush the clock and look at the working photo or let
 * run() sample the screen until a given state shows. Searches and device failures need no GPU,
 * while the roads into the editor ask the harness for a real context. The working photo, the
 * faces, the edit record and the export are statics of App, so the moment at which a test reads
 * them matters. Buttons grow in after a screen opens, hence the clock advances before taps.
 */
#include <gtest/gtest.h>

#include "RoadsHarness.h"
#include "ext/FilterView.h"
#include "ext/WarpView.h"
#include "morph/FaceData.h"
#include "scenes/SaveShareAir.h"
#include "support/ImageCheck.h"
#include "support/TestPaths.h"
#include "ui/List.h"
#include "utils/ExportImage.h"

using shell_test::RoadsHarness;
using Seen = std::vector<std::string>;

namespace {

// These must match RoadsHarness::seen() to the character, including the space before the line
// break. The first word comes from the detector's scale factor (1.5 reads as advanced), the rest
// from the busy indicator's text, so the two can vary independently.
const std::string DETECTING = "normal search: Detecting face(s) \nPlease wait...";
const std::string ADVANCED_FIRST = "advanced search: Detecting face(s) \nPlease wait...";
const std::string ADVANCED = "advanced search: Running advanced search pattern\n\nPlease wait...";

std::string fixture(const std::string& name) {
    return testing_support::fixture(name).string();
}

// A working photo without a face, for a search that should find nothing.
raster::BitmapDataPtr coffeePhoto() {
    QImage coffee(QString::fromStdString(fixture("coffee.png")));
    // RGB32 gives the photo a fixed pixel format whatever the PNG decodes to.
    return std::make_shared<raster::BitmapData>(coffee.convertToFormat(QImage::Format_RGB32),
                                                false);
}

}  // namespace

TEST(Roads, ACameraPhotoWithoutAFaceIsSearchedTwiceInTheAdvancedWayThenNotFound) {
    RoadsHarness r;
    r.h.tapCentre(*r.app().cameraButton());
    EXPECT_FALSE(r.menuUsable());
    ASSERT_NE(r.devices.camera, nullptr);
    r.devices.camera->take(fixture("coffee.png"));
    // The 10000 ms are a ceiling: run() leaves at the first sample that shows the menu, before it
    // advances the clock again, so the button scale checked below is the one at that very moment.
    const auto steps = r.run(10000, "menu");
    // A camera photo starts with the advanced scale factor but still carries the first attempt's
    // text, hence ADVANCED_FIRST rather than DETECTING.
    EXPECT_EQ(RoadsHarness::names(steps),
              (Seen{"waiting", ADVANCED_FIRST, ADVANCED, "facenotfound", "menu"}));
    ASSERT_EQ(steps.size(), 5u);
    // The picture stays up for 3000 ms; run() samples every 10 ms, so the measured time may be off
    // by one step.
    EXPECT_NEAR(steps[4].at - steps[3].at, 3000, 10);
    // The buttons grow in again.
    EXPECT_EQ(r.app().cameraButton()->scaleX(), 0);
    EXPECT_EQ(r.covers(), 0);
    // A failed road leaves the attempt counter at 1 again, ready for the next photo.
    EXPECT_EQ(r.app().attempt(), 1);
    EXPECT_TRUE(r.dialogs().alerts.empty());
}

TEST(Roads, ARollPhotoWithoutAFaceIsSearchedNormallyThenInTheAdvancedWay) {
    RoadsHarness r;
    r.h.tapCentre(*r.app().galleryButton());
    ASSERT_NE(r.devices.roll, nullptr);
    r.devices.roll->choose(fixture("coffee.png"));
    const auto steps = r.run(10000, "menu");
    // Unlike the camera's, the roll's first search uses the normal scale factor; only the second
    // attempt is advanced.
    EXPECT_EQ(RoadsHarness::names(steps),
              (Seen{"waiting", DETECTING, ADVANCED, "facenotfound", "menu"}));
    // The face-not-found picture lies in the middle of the stage, over the cover.
    EXPECT_EQ(r.covers(), 0);
}

TEST(Roads, TheFaceNotFoundPictureStandsCentredOverTheCover) {
    RoadsHarness r;
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(fixture("coffee.png"));
    // Stopping at this state leaves the picture on the stage, so its place and the cover behind it
    // can still be examined.
    r.run(10000, "facenotfound");
    const auto& picture = r.app().faceNotFound();
    ASSERT_NE(picture, nullptr);
    EXPECT_DOUBLE_EQ(picture->x(), Constants::CenterX - picture->width() / 2);
    EXPECT_DOUBLE_EQ(picture->y(), Constants::CenterY - picture->height() / 2);
    EXPECT_EQ(r.covers(), 1);
    // A null parent means the indicator has been taken off the stage, not merely covered by the
    // picture.
    EXPECT_EQ(r.app().busyIndicator()->parent(), nullptr);
    EXPECT_FALSE(r.menuUsable());
}

TEST(Roads, CancellingTheCameraOrTheRollGivesTheMenuBack) {
    for (const bool camera : {true, false}) {
        RoadsHarness r;
        r.h.tapCentre(camera ? *r.app().cameraButton() : *r.app().galleryButton());
        EXPECT_FALSE(r.menuUsable());
        if (camera) {
            r.devices.camera->cancel();
        } else {
            r.devices.roll->cancel();
        }
        r.h.clock->flush();
        EXPECT_TRUE(r.menuUsable()) << camera;
        EXPECT_TRUE(r.dialogs().alerts.empty());
        EXPECT_EQ(r.covers(), 0);
    }
}

TEST(Roads, WithoutACameraAnAlertSaysSoAndTheMenuComesBack) {
    RoadsHarness r;
    // The support flag has to be set before the tap, which is when the app turns to the camera.
    r.devices.cameraSupported = false;
    r.h.tapCentre(*r.app().cameraButton());
    r.h.clock->flush();
    ASSERT_EQ(r.dialogs().alerts.size(), 1u);
    EXPECT_EQ(r.dialogs().alerts[0].title, App::ALERT_NO_CAMERA);
    // The alert comes instead of a launch, not after a failed one.
    EXPECT_EQ(r.devices.cameraLaunches, 0);
    EXPECT_TRUE(r.menuUsable());
    EXPECT_EQ(r.covers(), 0);
}

TEST(Roads, APhotoThatCannotBeReadEndsWithAnAlertAndTheMenu) {
    RoadsHarness r;
    const std::string broken = r.file("broken.jpg", "not a picture at all");
    r.h.tapCentre(*r.app().cameraButton());
    r.devices.camera->take(broken);
    r.h.clock->flush();
    ASSERT_EQ(r.dialogs().alerts.size(), 1u);
    EXPECT_EQ(r.dialogs().alerts[0].title, App::ALERT_CAMERA);
    EXPECT_TRUE(r.menuUsable());
    // No detector means that no search was started on the unreadable file.
    EXPECT_EQ(r.app().detector(), nullptr);
}

TEST(Roads, PhotosLargerThanTheBoxAreScaledDownAndSmallerOnesKept) {
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    };
    // The box is 960 by 960 and the smaller ratio decides: 1920x1440 is halved to 960x720, and
    // 1000x2000 is scaled by 960/2000 = 0.48 to 480x960. A 300x200 photo is not enlarged, and one
    // exactly as large as the box keeps its size.
    for (const Case& c : {Case{1920, 1440, 960, 720}, Case{1000, 2000, 480, 960},
                          Case{300, 200, 300, 200}, Case{960, 960, 960, 960}}) {
        RoadsHarness r;
        const std::string photo =
            r.file("photo.png",
                   testing_support::encode(testing_support::quadrants(c.width, c.height), "PNG"));
        r.h.tapCentre(*r.app().galleryButton());
        r.devices.roll->choose(photo);
        // The working photo is in place after the flush, so its size is read before the search
        // below is played to its end.
        r.h.clock->flush();
        ASSERT_NE(App::_statImage, nullptr);
        EXPECT_EQ(App::_statImage->width(), c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(App::_statImage->height(), c.fittedHeight) << c.width << "x" << c.height;
        r.run(10000, "menu");
    }
}

TEST(Roads, TheWorkingPhotoReplacedByANewOneIsReleased) {
    RoadsHarness r;
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(fixture("coffee.png"));
    r.run(10000, "menu");
    // This extra reference keeps the first photo's object alive after App has replaced it; without
    // it there would be nothing left to ask whether it was disposed.
    const raster::BitmapDataPtr first = App::_statImage;
    ASSERT_NE(first, nullptr);
    // The menu's buttons start again from scale 0 when it returns, so they need time to grow
    // before the second tap.
    r.h.clock->advance(4000);
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(fixture("coffee.png"));
    r.h.clock->flush();
    EXPECT_TRUE(first->disposed());
    EXPECT_FALSE(App::_statImage->disposed());
    r.run(10000, "menu");
}

// What one device profile is expected to do with a photo from the roll; the parameter of the tests
// below.
struct ProfileCase {
    const char* profile;
    // Whether the roll turns the photo upright by its EXIF orientation.
    bool turned;
    // Whether a failing roll ends with an alert (the extension's error) or
    // like a cancel (the runtime roll reports its errors as cancels).
    bool alertOnFailure;
};

class RollOnEveryProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(RollOnEveryProfile, ThePhotoComesAsThePlatformDeliversIt) {
    const ProfileCase& c = GetParam();
    RoadsHarness r(c.profile);
    // Orientation 6 asks for a quarter turn clockwise, so a file stored as 64 by 48 stands 48 by
    // 64 where the tag is followed. The unequal sides make the turn visible in the size alone.
    const std::string photo =
        r.file("turned.jpg", testing_support::withApp1(testing_support::quadrantJpeg(64, 48),
                                                       testing_support::exifBlock(6)));
    r.h.tapCentre(*r.app().galleryButton());
    ASSERT_NE(r.devices.roll, nullptr);
    EXPECT_EQ(r.devices.roll->browses, 1);
    r.devices.roll->choose(photo);
    r.h.clock->flush();
    ASSERT_NE(App::_statImage, nullptr);
    EXPECT_EQ(App::_statImage->width(), c.turned ? 48 : 64);
    EXPECT_EQ(App::_statImage->height(), c.turned ? 64 : 48);
    r.run(10000, "menu");
}

TEST_P(RollOnEveryProfile, AFailingRollGivesTheMenuBack) {
    const ProfileCase& c = GetParam();
    RoadsHarness r(c.profile);
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->fail();
    r.h.clock->flush();
    EXPECT_TRUE(r.menuUsable());
    // An assertion, because the title check below reads the first alert and must not run on an
    // empty list.
    ASSERT_EQ(r.dialogs().alerts.size(), c.alertOnFailure ? 1u : 0u);
    if (c.alertOnFailure) {
        EXPECT_EQ(r.dialogs().alerts[0].title, App::ALERT_ROLL);
    }
}

TEST_P(RollOnEveryProfile, CancellingTheRollGivesTheMenuBackWithoutAnAlert) {
    RoadsHarness r(GetParam().profile);
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->cancel();
    r.h.clock->flush();
    EXPECT_TRUE(r.menuUsable());
    EXPECT_TRUE(r.dialogs().alerts.empty());
}

// On "phone" the photo is turned and a failing roll is silent; on "iphone4" it stays as stored and
// the failure raises an alert. The instantiation also covers the suite's test that follows it, as
// googletest expands parameters when it registers the tests at start.
INSTANTIATE_TEST_SUITE_P(Profiles, RollOnEveryProfile,
                         ::testing::Values(ProfileCase{"phone", true, false},
                                           ProfileCase{"iphone4", false, true}),
                         [](const auto& info) { return std::string(info.param.profile); });

TEST_P(RollOnEveryProfile, APictureThatCannotBeReadEndsWithAnAlertAndTheMenu) {
    RoadsHarness r(GetParam().profile);
    const std::string broken = r.file("broken.jpg", "not a picture at all");
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(broken);
    r.h.clock->flush();
    EXPECT_TRUE(r.menuUsable());
    ASSERT_EQ(r.dialogs().alerts.size(), 1u);
    // Here both profiles show the alert: the roll did deliver a file, and it is the reading that
    // fails, so alertOnFailure plays no part.
    EXPECT_EQ(r.dialogs().alerts[0].title, App::ALERT_ROLL);
    EXPECT_EQ(r.app().detector(), nullptr);
}

TEST(Roads, ARollThatCannotBeBrowsedOnIosEndsWithAnAlert) {
    RoadsHarness r("iphone4");
    r.devices.rollSupported = false;
    r.h.tapCentre(*r.app().galleryButton());
    r.h.clock->flush();
    EXPECT_TRUE(r.menuUsable());
    ASSERT_EQ(r.dialogs().alerts.size(), 1u);
}

// ---- Roads through the editor (a real GPU context) -------------------------

TEST(RoadsToTheEditor, FacesAtTheFirstAttemptOpenTheEditorAndTryHarderSearchesAgain) {
    // The second argument asks for the real GPU context that the editor's roads run on.
    RoadsHarness r("phone", true);
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(fixture("astronaut.png"));
    auto steps = r.run(5000, "preview");
    EXPECT_EQ(RoadsHarness::names(steps), (Seen{"waiting", DETECTING, "preview"}));
    EXPECT_EQ(App::staticfaces.size(), 1u);
    EXPECT_EQ(r.covers(), 0);
    EXPECT_EQ(r.app().attempt(), 1);

    // Try harder with a photo in which nothing is found any more: the first
    // attempt's text with the advanced search, then one more advanced
    // attempt, then the picture.
    App::_statImage = coffeePhoto();
    // answer() itself waits 3500 ms for the preview's buttons before it taps, so the faceless
    // photo must already be in place when it is called.
    r.answer(&QuorvelFaceScene::tryHarderButton);
    steps = r.run(10000, "menu");
    EXPECT_EQ(RoadsHarness::names(steps), (Seen{ADVANCED_FIRST, ADVANCED, "facenotfound", "menu"}));
    EXPECT_EQ(r.app().currentScene(), nullptr);
}

TEST(RoadsToTheEditor, FacesOnlyAtTheSecondAttemptAndATryHarderThatFails) {
    RoadsHarness r("phone", true);
    // The face is too small for the normal search but not for the advanced one.
    const std::string small = r.scaledFixture("astronaut.png", 0.56);
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(small);
    auto steps = r.run(5000, "preview");
    EXPECT_EQ(RoadsHarness::names(steps), (Seen{"waiting", DETECTING, ADVANCED, "preview"}));
    // The counter stays at 2 while the preview is open, and this decides how Try harder goes on
    // below.
    EXPECT_EQ(r.app().attempt(), 2);

    App::_statImage = coffeePhoto();
    r.answer(&QuorvelFaceScene::tryHarderButton);
    steps = r.run(10000, "menu");
    // Coming from attempt 2, Try harder has a single advanced search left before the picture. From
    // attempt 1, as in the test above, it runs two.
    EXPECT_EQ(RoadsHarness::names(steps), (Seen{ADVANCED, "facenotfound", "menu"}));
}

TEST(RoadsToTheEditor, AnotherPhotoAndBackInThePreviewReturnToTheMenu) {
    for (const bool back : {false, true}) {
        RoadsHarness r("phone", true);
        r.h.tapCentre(*r.app().galleryButton());
        r.devices.roll->choose(fixture("astronaut.png"));
        r.run(5000, "preview");
        if (back) {
            // Back needs only a short wait, while the preview's answer buttons get the 3500 ms
            // inside answer().
            r.h.clock->advance(100);
            r.h.tapCentre(*r.editor()->mBackButton);
        } else {
            r.answer(&QuorvelFaceScene::anotherPhotoButton);
        }
        r.h.clock->flush();
        EXPECT_EQ(r.app().currentScene(), nullptr) << back;
        EXPECT_TRUE(r.menuUsable()) << back;
        EXPECT_EQ(r.covers(), 0);
        // An edit record appears with sharing; leaving from the preview must not leave one behind.
        EXPECT_EQ(App::_editData, nullptr);
    }
}

namespace {

// From the roll's astronaut to the editor with preset 3 and effect 1 chosen,
// the share button grown in.
std::shared_ptr<QuorvelFaceScene> editWithChoices(RoadsHarness& r) {
    r.h.tapCentre(*r.app().galleryButton());
    r.devices.roll->choose(fixture("astronaut.png"));
    r.run(5000, "preview");
    r.answer(&QuorvelFaceScene::goOnButton);
    r.h.clock->advance(3000);
    auto editor = r.editor();
    // The strips count differently: index 2 here yields warp number 3, while index 1 in the effect
    // strip yields filter 1.
    editor->presetStrip()->list()->setSelectedIndex(2);
    r.h.clock->advance(1000);
    r.h.tapCentre(*editor->effectButton());
    editor->effectStrip()->list()->setSelectedIndex(1);
    r.h.clock->advance(2500);
    // Checked here so that a choice that did not take shows up before the sharing steps build on
    // it.
    EXPECT_EQ(editor->warps(), (std::vector<int>{3}));
    EXPECT_EQ(editor->filter(), 1);
    return editor;
}

// The shared picture is the record's export with the watermark: the same
// as the export without it everywhere but in the mark's box, and far from
// it there.
void expectWatermarkedExportOf(const EditRecord& record, const raster::BitmapData& shared) {
    // With false the export comes without the watermark, which gives the picture to compare
    // against.
    const auto bare = ExportImage::getfullImage(record, false);
    ASSERT_TRUE(bare);
    const auto logo = ExportImage::Logo();
    // The mark's place depends on the picture's size as well as the logo's, so it is computed from
    // this export rather than fixed.
    const raster::Point corner =
        ExportImage::logoCorner(bare->width(), bare->height(), logo->width(), logo->height());
    const raster::Rect mark{corner.x, corner.y, double(logo->width()), double(logo->height())};
    const auto cut = [&](const raster::BitmapData& picture) {
        auto box =
            std::make_shared<raster::BitmapData>(logo->width(), logo->height(), true, 0xFF000000);
        // Copies just the mark's box to the origin of a logo-sized bitmap, so the mean difference
        // is not thinned out by the rest of the picture.
        box->copyPixels(picture, mark, {0, 0});
        return box;
    };
    EXPECT_GT(testing_support::meanDifference(*cut(shared), *cut(*bare)), 5)
        << "the watermark is on the shared picture";
    const auto without = [&](const raster::BitmapData& picture) {
        // Works on a clone, as the caller's picture is used again. Both pictures get the same
        // black box, so the mark adds nothing to the difference.
        auto rest = picture.clone();
        rest->fillRect(mark, 0xFF000000);
        return rest;
    };
    EXPECT_LT(testing_support::meanDifference(*without(shared), *without(*bare)), 0.5)
        << "the picture is the record's export";
}

}  // namespace

TEST(RoadsToTheEditor, ShareWaitsExportsOpensTheShareSceneAndComesBackToTheSameChoices) {
    RoadsHarness r("phone", true);
    auto editor = editWithChoices(r);
    r.h.tapCentre(*editor->shareButton());
    ASSERT_NE(App::_editData, nullptr);
    // seen() says "scene" for any scene but the editor, which is why the type is checked by a cast
    // below.
    auto steps = r.run(3000, "scene");
    EXPECT_EQ(RoadsHarness::names(steps), (Seen{"busy: Exporting high resolution image", "scene"}));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[1].at - steps[0].at, 1000, 10);
    ASSERT_NE(std::dynamic_pointer_cast<SaveShareAir>(r.app().currentScene()), nullptr);
    ASSERT_NE(App::exportBD, nullptr);
    // The export has the full size of the working photo, not the size shown on the stage.
    EXPECT_EQ(App::exportBD->width(), App::_statImage->width());
    EXPECT_EQ(App::exportBD->height(), App::_statImage->height());
    EXPECT_EQ(r.covers(), 0);
    // The road's picture is the record's export with the watermark: the
    // same as the export without it everywhere but where the mark goes.
    const auto first = App::exportBD->clone();
    expectWatermarkedExportOf(*App::_editData, *first);

    // Any opening notice of the scene is modal: Back works once it has gone.
    r.h.clock->advance(3100);
    r.h.tapCentre(*r.app().currentScene()->mBackButton);
    // Back drops the export at once; the comparison further down works only because a clone was
    // kept.
    EXPECT_EQ(App::exportBD, nullptr);
    steps = r.run(2000, "editing");
    EXPECT_EQ(RoadsHarness::names(steps), (Seen{"busy: Reapplying quorvel filters", "editing"}));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[1].at - steps[0].at, 600, 10);
    EXPECT_EQ(r.covers(), 0);
    auto rebuilt = r.editor();
    // The editor is built anew rather than shown again. The old pointer is still held, so the new
    // object cannot happen to get the same address.
    ASSERT_NE(rebuilt, editor);
    EXPECT_EQ(rebuilt->warps(), (std::vector<int>{3}));
    EXPECT_EQ(rebuilt->filter(), 1);

    // Shared again without a touch: the same picture as the first time.
    r.h.clock->advance(2500);
    r.h.tapCentre(*rebuilt->shareButton());
    r.run(3000, "scene");
    ASSERT_NE(App::exportBD, nullptr);
    // The rebuilt choices must render the same picture, so hardly any difference is tolerated.
    EXPECT_LT(testing_support::meanDifference(*App::exportBD, *first), 0.5);
    r.h.clock->advance(3100);
    r.h.tapCentre(*r.app().currentScene()->mBackButton);
    r.run(2000, "editing");
    rebuilt = r.editor();

    // Its Back leads to the menu.
    r.h.clock->advance(100);
    r.h.tapCentre(*rebuilt->mBackButton);
    EXPECT_EQ(r.app().currentScene(), nullptr);
    EXPECT_TRUE(r.menuUsable());
}

TEST(RoadsToTheEditor, AFailedExportTellsTheUserAndGoesBackToTheEditorWithTheChoices) {
    RoadsHarness r("phone", true);
    auto editor = editWithChoices(r);
    r.h.tapCentre(*editor->shareButton());
    ASSERT_NE(App::_editData, nullptr);
    // A record the export cannot render (one preset more than there are faces).
    App::_editData->warps.push_back(99);
    const auto steps = r.run(3000, "editing");
    // After a failure the editor returns without the "Reapplying" text that is seen on the way
    // back from the share scene.
    EXPECT_EQ(RoadsHarness::names(steps),
              (Seen{"busy: Exporting high resolution image", "editing"}));
    EXPECT_EQ(r.covers(), 0);
    EXPECT_EQ(r.app().busyIndicator()->parent(), nullptr);
    EXPECT_EQ(App::exportBD, nullptr);
    ASSERT_EQ(r.dialogs().alerts.size(), 1u);
    EXPECT_EQ(r.dialogs().alerts[0].title, App::ALERT_EXPORT);
    // The 99 added to the record must not come back as a choice: the editor holds the one preset
    // picked by hand.
    EXPECT_EQ(r.editor()->warps(), (std::vector<int>{3}));
    EXPECT_EQ(r.editor()->filter(), 1);
}

TEST(Roads, ALargeCameraPhotoArrivesUprightAndFitted) {
    RoadsHarness r;
    // A 12-megapixel capture held sideways (EXIF 6): decoded reduced, turned
    // a quarter clockwise, fitted into 960 by 960.
    const std::string capture =
        r.file("capture.jpg", testing_support::withApp1(testing_support::quadrantJpeg(4000, 3000),
                                                        testing_support::exifBlock(6)));
    r.h.tapCentre(*r.app().cameraButton());
    r.devices.camera->take(capture);
    r.h.clock->flush();
    ASSERT_NE(App::_statImage, nullptr);
    // Upright the capture is 3000 by 4000; 960/4000 = 0.24 then gives 720 by 960.
    EXPECT_EQ(App::_statImage->width(), 720);
    EXPECT_EQ(App::_statImage->height(), 960);
    // The capture's top-left quadrant is now top right.
    EXPECT_EQ(App::_statImage->getPixel32(700, 20) & 0xFFE0E0E0u,
              testing_support::TOP_LEFT & 0xFFE0E0E0u);
    r.run(10000, "menu");
}
