/*
 * Checks the steps that turn raw detector hits into face records, each on small hand-computed
 * numbers and without running a detection. Hits are grouped, faces inside others are dropped, the
 * remaining box is scaled to photo pixels and enlarged, eye and mouth rectangles are derived, the
 * photo is cropped, and FaceData stores the result in photo and in box coordinates. One example, a
 * box of 120 by 120 at (200, 160), runs through several tests, so a change to one step's numbers
 * touches the others. The last test covers the named loader that fetches the cascade file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facedetect/FacedetectorWeb.h"
#include "morph/FaceData.h"
#include "runtime/ManualClock.h"
#include "utils/MyURLLoader.h"

using haar::DetectionRect;
using raster::Rect;

namespace {

std::string str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + ")";
}

// Compares field by field with a tiny tolerance, because values such as 272.9 come from decimal
// factors that binary doubles cannot hold exactly. The name and the whole rectangle are added to
// the message so that a failing table row can be found.
void expectNear(const Rect& got, const Rect& want, const std::string& name) {
    const double tolerance = 1e-9;
    EXPECT_NEAR(got.x, want.x, tolerance) << name << " " << str(got);
    EXPECT_NEAR(got.y, want.y, tolerance) << name << " " << str(got);
    EXPECT_NEAR(got.width, want.width, tolerance) << name << " " << str(got);
    EXPECT_NEAR(got.height, want.height, tolerance) << name << " " << str(got);
}

}  // namespace

// A group counts when it has more hits than the threshold: four pass at 3, three pass at 2, and
// two pass at neither, so the raw hits come back unchanged. Averages are truncated: a, b and c
// give x 303 / 3 = 101 and y 302 / 3 = 100.67, which becomes 100. Raw hits return only when no
// group is found, which is why the lone hit beside a group disappears.
TEST(FaceGrouping, FallsBackFromThreeToTwoNeighboursToTheRawHits) {
    const DetectionRect a{100, 100, 48, 48}, b{102, 100, 48, 48}, c{101, 102, 48, 48},
        d{100, 101, 48, 48}, far{300, 300, 48, 48};
    struct Case {
        const char* name;
        std::vector<DetectionRect> hits, faces;
    };
    for (const Case& k : {
             Case{"one hit stays", {a}, {a}},
             Case{"two similar hits stay apart", {a, b}, {a, b}},
             Case{"three similar hits average with 2", {a, b, c}, {{101, 100, 48, 48}}},
             Case{"four similar hits average with 3", {a, b, c, d}, {{100, 100, 48, 48}}},
             Case{"a lone hit beside a group is dropped", {far, a, b, c, d}, {{100, 100, 48, 48}}},
             Case{"two dissimilar hits stay", {a, far}, {a, far}},
         }) {
        EXPECT_EQ(FacedetectorWeb::facesFromHits(k.hits), k.faces) << k.name;
    }
}

// Small spans 120 to 170 on both axes and so lies within big's 100 to 200. Edge shares big's top
// left corner and still counts as inside, yet two equal faces must not remove each other. The
// result must not depend on which of the two comes first.
TEST(FaceGrouping, RemovesFacesInsideOthers) {
    const DetectionRect big{100, 100, 100, 100}, small{120, 120, 50, 50}, edge{100, 100, 50, 50},
        apart{300, 100, 50, 50};
    struct Case {
        const char* name;
        std::vector<DetectionRect> in, out;
    };
    for (const Case& k :
         {Case{"inner after", {big, small}, {big}}, Case{"inner before", {small, big}, {big}},
          Case{"equal edges count as inside", {edge, big}, {big}},
          Case{"equal faces leave one", {big, big}, {big}},
          Case{"apart faces keep their order", {apart, small, big}, {apart, big}}}) {
        EXPECT_EQ(FacedetectorWeb::groupInsiders(k.in), k.out) << k.name;
    }
}

// The box grows to 1.2 times its width and 1.4 times its height, and moves left by a tenth of the
// new width and up by a fifth of the new height. For the worked example that is 144 by 168 at 200
// - 14.4 = 185.6 and 160 - 33.6 = 126.4, rounded to 186 and 126. Taking the shares from the old
// size would give 188 and 136.
TEST(FaceBox, EnlargesFromTheNewSizeAndClampsTopAndLeft) {
    struct Case {
        const char* name;
        Rect box;
        double photoWidth, photoHeight;
        Rect enlarged;
    };
    // In the full height row the shift alone would give y = 100 - 84 = 16, but a box as tall as
    // the photo is placed at 0. In the last row the right edge is 893 + 72 = 965, past the photo's
    // 960, and is left so.
    for (const Case& c : {
             Case{"worked example", {200, 160, 120, 120}, 960, 720, {186, 126, 144, 168}},
             // 82.5 * 1.4 lies just below 115.5 in double precision.
             Case{"115 not 116", {150, 300, 82.5, 82.5}, 960, 960, {140, 277, 99, 115}},
             Case{"top clamped, height kept", {200, 20, 120, 120}, 960, 720, {186, 0, 144, 168}},
             Case{"full height", {100, 100, 300, 300}, 960, 420, {64, 0, 360, 420}},
             Case{"full width", {30, 100, 300, 100}, 360, 720, {0, 72, 360, 140}},
             Case{"left clamped", {5, 100, 100, 100}, 960, 720, {0, 72, 120, 140}},
             Case{"right and bottom not limited", {900, 680, 60, 40}, 960, 720, {893, 669, 72, 56}},
         }) {
        expectNear(FacedetectorWeb::enlargeFaceBox(c.box, c.photoWidth, c.photoHeight), c.enlarged,
                   c.name);
    }
}

TEST(FaceBox, DerivesEyesAndMouthInPhotoPixels) {
    // Scaled by 2 the box becomes {200, 160, 120, 120}, the worked example above. Eyes and mouth
    // are measured from this box and not from the enlarged one: the right eye's x is 200 + 0.19 *
    // 120 = 222.8. They also stay unrounded, unlike the face. The left eye has the larger x, so
    // the sides are those of the person shown.
    const FaceData::Rects rects = FacedetectorWeb::faceRects({100, 80, 60, 60}, 2, 960, 720);
    expectNear(rects[0], {186, 126, 144, 168}, "face");
    expectNear(rects[1], {272.9, 196, 27, 22.5}, "left eye");
    expectNear(rects[2], {222.8, 196, 27, 22.5}, "right eye");
    expectNear(rects[3], {230, 246.75, 60, 27}, "mouth");
}

TEST(FaceBox, CropsThePhotoAndLeavesWhiteBeyondIt) {
    raster::BitmapData photo(10, 8, false, 0xFF000000);
    for (int y = 0; y < 8; ++y) {
        // Each pixel carries its own x in green and y in blue, so a crop shifted by one pixel
        // cannot pass.
        for (int x = 0; x < 10; ++x) photo.setPixel32(x, y, 0xFF000000u | (x << 8) | y);
    }
    // The origin 6.5 is truncated to 6. The photo ends at x 10 and y 8, so just the first 4
    // columns and 3 rows of the 7 by 6 crop have photo pixels; the rest must be opaque white.
    const auto crop = FacedetectorWeb::cropFace(photo, {6.5, 5, 7, 6});
    ASSERT_EQ(crop->width(), 7);
    ASSERT_EQ(crop->height(), 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = 6 + x < 10 && 5 + y < 8;
            const std::uint32_t want = inside ? 0xFF000000u | ((6 + x) << 8) | (5 + y) : 0xFFFFFFFF;
            EXPECT_EQ(crop->getPixel32(x, y), want) << x << "," << y;
        }
    }
}

// The record's origin is truncated first, and the box rectangles are then rounded relative to it.
// With x 100.5 the origin is 100, so the face itself starts at 0.5, rounded to 1, and the eye at
// 150.5 lands on 51. In the worked example the mouth's y is 246.75 - 126 = 120.75, rounded to 121.
TEST(FaceRecord, TruncatesTheBoxAndRoundsTheBoxRectangles) {
    struct Case {
        const char* name;
        FaceData::Rects rects;
        int x, y, width, height;
        std::array<FaceData::BoxRect, 4> local;
    };
    for (const Case& c : {
             Case{"half pixel left",
                  {Rect{100.5, 40, 144, 168}, Rect{150.5, 90, 10, 10}, Rect{110, 90, 10.5, 10},
                   Rect{120, 130, 40, 20}},
                  100,
                  40,
                  144,
                  168,
                  {FaceData::BoxRect{1, 0, 144, 168},
                   {51, 50, 10, 10},
                   {10, 50, 11, 10},
                   {20, 90, 40, 20}}},
             Case{"worked example",
                  {Rect{186, 126, 144, 168}, Rect{272.9, 196, 27, 22.5}, Rect{222.8, 196, 27, 22.5},
                   Rect{230, 246.75, 60, 27}},
                  186,
                  126,
                  144,
                  168,
                  {FaceData::BoxRect{0, 0, 144, 168},
                   {87, 70, 27, 23},
                   {37, 70, 27, 23},
                   {44, 121, 60, 27}}},
         }) {
        auto crop = std::make_shared<raster::BitmapData>(c.width, c.height);
        const FaceData face(c.rects, crop);
        EXPECT_EQ(face.x(), c.x) << c.name;
        EXPECT_EQ(face.y(), c.y) << c.name;
        EXPECT_EQ(face.width(), c.width) << c.name;
        EXPECT_EQ(face.height(), c.height) << c.name;
        // Compares the pointers: the record shares the crop it was given and does not copy it.
        EXPECT_EQ(face.bitmapData(), crop) << c.name;
        EXPECT_EQ(face.getGloRects(), c.rects) << c.name;
        EXPECT_EQ(face.getLocRects(), c.local) << c.name;
    }
}

TEST(MyURLLoader, KeepsItsNameAndLoadsLikeTheRuntimeLoader) {
    runtime::ManualClock::Scope clock;
    MyURLLoader loader("face");
    EXPECT_EQ(loader.name(), "face");
    std::string got;
    loader.addEventListener(runtime::URLLoader::COMPLETE, [&](runtime::Event& e) {
        // Reaches the name through the event's target, so the target has to be the MyURLLoader
        // itself for this cast to be valid.
        got = static_cast<MyURLLoader*>(e.target)->name();
    });
    loader.load(QUORVEL_ASSETS_DIR "/" + std::string(FacedetectorWeb::XML_FACE_URL));
    // The load completes through the manual clock; until it is flushed the listener has not run
    // and the name is still empty.
    clock->flush();
    EXPECT_EQ(got, "face");
    EXPECT_NE(loader.data().find("opencv-haar-classifier"), std::string::npos);
}
