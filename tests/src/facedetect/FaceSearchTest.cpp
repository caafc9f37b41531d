/*
 * Runs whole face searches with FacedetectorWeb on a manual clock, from detect through the loading
 * of the cascade and two timer ticks to the event that reports a face or none. The fixture
 * redirects the app folder and the console to itself and records events, their times and the
 * logged lines. The tests cover real photos, the settings and sizes chosen for each source, the
 * timing, unusable input and disposal at awkward moments. The outcome is sent from the clock and
 * not from inside detect, so a test has to advance the clock before it looks at the events.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "facedetect/FacedetectorWeb.h"
#include "haar/HaarDetector.h"
#include "runtime/AppFolder.h"
#include "runtime/Console.h"
#include "runtime/ManualClock.h"
#include "runtime/WorkerPool.h"
#include "support/ScratchPath.h"
#include "support/TestPaths.h"

using runtime::Event;

namespace {

raster::BitmapDataPtr loadPhoto(const std::string& name) {
    QImage image(QString::fromStdString(testing_support::fixture(name).string()));
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A missing fixture
    // image is recorded as a failure and the test goes on with an empty bitmap.
    EXPECT_FALSE(image.isNull()) << name;
    return std::make_shared<raster::BitmapData>(image, false);
}

// Records the events of one detector and the console lines of the test.
class FaceSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        // The app folder and the console sink are process-wide, so the former values are kept here
        // and put back in TearDown. The sink also captures this fixture and must not outlive it.
        previousFolder_ = runtime::AppFolder::path();
        runtime::AppFolder::set(testing_support::assetsDir());
        previousSink_ =
            runtime::Console::setSink([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        runtime::Console::setSink(previousSink_);
        runtime::AppFolder::set(previousFolder_);
    }
    // Records both outcomes, so a test that compares the whole event list also notices a second
    // event or one of the wrong type.
    void listen(FacedetectorWeb& detector) {
        for (const char* type :
             {FacedetectorWeb::FACE_DETECTED, FacedetectorWeb::FACE_NOT_DETECTED}) {
            detector.addEventListener(type, this, [this](Event& e) {
                events_.push_back(e.type);
                times_.push_back(clock_->now());
            });
        }
    }
    // Runs a search to its end.
    void search(FacedetectorWeb& detector, const raster::BitmapDataPtr& photo,
                const std::string& source) {
        // Listening after detect loses nothing, since the outcome arrives only once the clock
        // moves. The 1000 ms reach well past the second tick at 120 ms.
        detector.detect(photo, 2, source);
        listen(detector);
        clock_->advance(1000);
    }

    runtime::ManualClock::Scope clock_;
    std::vector<std::string> events_;
    std::vector<double> times_;
    std::vector<std::string> lines_;
    std::filesystem::path previousFolder_;
    runtime::Console::Sink previousSink_;
};

// The face box before enlargement, recovered from the right eye, which lies
// at 0.19 of the width and 0.3 of the height and is 0.225 by 0.1875 of them.
raster::Rect faceBoxOf(const FaceData& face) {
    // Works from the eye because the face rectangle has been rounded and clamped, while the eye
    // keeps its fractions. An eye of {222.8, 196, 27, 22.5} gives 27 / 0.225 = 120 and 22.5 /
    // 0.1875 = 120, so the box is {200, 160, 120, 120}.
    const raster::Rect eye = face.getGloRects()[2];
    const double w = eye.width / 0.225, h = eye.height / 0.1875;
    return {eye.x - 0.19 * w, eye.y - 0.3 * h, w, h};
}

// Shared area divided by joined area: 1 for equal rectangles, 0 for ones that do not meet. Two 100
// by 100 squares shifted by 50 share 5000 of 15000 and give 0.33.
double overlap(const raster::Rect& a, const raster::Rect& b) {
    const raster::Rect i = a.intersection(b);
    const double both = i.width * i.height;
    return both / (a.width * a.height + b.width * b.height - both);
}

}  // namespace

TEST_F(FaceSearch, FindsTheAstronautsOneFaceInBothSearches) {
    for (const char* source : {"photo", "webcam"}) {
        SCOPED_TRACE(source);
        // Both searches use the one fixture, so the events of the first must go before the second
        // is judged.
        events_.clear();
        FacedetectorWeb detector;
        search(detector, loadPhoto("astronaut.png"), source);
        ASSERT_EQ(events_, std::vector<std::string>{FacedetectorWeb::FACE_DETECTED});
        ASSERT_EQ(detector.getAllFaces().size(), 1u);
        const FaceData& face = *detector.getAllFaces()[0];
        const raster::Rect box = faceBoxOf(face);
        // The advanced search's finer windows settle on the inner face.
        EXPECT_GT(overlap(box, {172, 60, 106, 106}), 0.4)
            << box.x << "," << box.y << " " << box.width << "x" << box.height;
        EXPECT_EQ(face.bitmapData()->width(), face.width());
        EXPECT_EQ(face.bitmapData()->height(), face.height());
    }
}

// The pool's size changes how the work is cut, never the hits: the same
// raw hits, in the same order, and the same faces on one thread, two, and
// all that the process may use.
TEST_F(FaceSearch, GivesTheSameHitsAtEveryPoolSize) {
    const raster::BitmapDataPtr photo = loadPhoto("astronaut.png");
    for (const char* source : {"photo", "webcam"}) {
        std::vector<haar::DetectionRect> hits[3];
        std::vector<int> boxes[3];
        // On a machine with one or two usable cores the third run repeats an earlier size, which
        // is harmless.
        const unsigned sizes[3] = {1, 2, runtime::WorkerPool::availableCores()};
        for (int i = 0; i < 3; ++i) {
            runtime::WorkerPool::setConcurrency(sizes[i]);
            FacedetectorWeb detector;
            search(detector, photo, source);
            // Put back before any check is made, so that a forced pool size does not carry over
            // into later tests.
            runtime::WorkerPool::setConcurrency(0);
            hits[i] = detector.detector().hits();
            for (const auto& face : detector.getAllFaces()) {
                boxes[i].insert(boxes[i].end(),
                                {face->x(), face->y(), face->width(), face->height()});
            }
        }
        // Three empty lists would also be equal, so the comparison means something only if hits
        // were found. Vector equality covers the order as well.
        EXPECT_FALSE(hits[0].empty()) << source;
        EXPECT_EQ(hits[1], hits[0]) << source << " on 2 threads";
        EXPECT_EQ(hits[2], hits[0]) << source << " on " << sizes[2] << " threads";
        EXPECT_EQ(boxes[1], boxes[0]) << source << " on 2 threads";
        EXPECT_EQ(boxes[2], boxes[0]) << source << " on " << sizes[2] << " threads";
    }
}

namespace {

raster::BitmapDataPtr plainPhoto(int width, int height, std::uint32_t colour = 0xFF808080) {
    return std::make_shared<raster::BitmapData>(width, height, false, colour);
}

}  // namespace

// The map is the photo divided by the scale factor, 2 for a normal search and 1.5 for the advanced
// one, with fractions cut off: 97 by 75 becomes 48 by 37. The map exists as soon as detect
// returns, so no clock step is needed.
TEST_F(FaceSearch, SizesTheMapAndWorkingMemoryFromThePhoto) {
    struct Case {
        const char* name;
        int photoWidth, photoHeight;
        const char* source;
        int mapWidth, mapHeight;
        // 0 means that the row does not check the memory size.
        std::size_t ram;
    };
    for (const Case& c : {Case{"normal 960x720", 960, 720, "photo", 480, 360, 7156480},
                          Case{"advanced 960x720", 960, 720, "webcam", 640, 480, 0},
                          Case{"advanced 960x960", 960, 960, "webcam", 640, 640, 18826240},
                          Case{"odd sizes truncate", 97, 75, "photo", 48, 37, 0},
                          // The sum planes, one entry wider and taller than
                          // the map, no longer fit in 2^21 bytes: 12 * 481 * 365.
                          Case{"sums past a power of two", 960, 728, "photo", 480, 364, 9263232}}) {
        FacedetectorWeb detector;
        detector.detect(plainPhoto(c.photoWidth, c.photoHeight), 2, c.source);
        ASSERT_TRUE(detector.detectionMap()) << c.name;
        EXPECT_EQ(detector.detectionMap()->width(), c.mapWidth) << c.name;
        EXPECT_EQ(detector.detectionMap()->height(), c.mapHeight) << c.name;
        if (c.ram) {
            EXPECT_EQ(detector.ramSize(), c.ram) << c.name;
        }
    }
}

// The source is matched with its case, so "Webcam" gets the normal settings. The normal search
// keeps a base scale of 2 whatever scale is passed, as the rows with 3 and 2.5 show, while the
// advanced search takes the passed scale as its base. The last two settings are the same for both.
TEST_F(FaceSearch, PicksTheSettingsBySource) {
    struct Case {
        const char* source;
        double toImageScale, scaleFactor, baseScale, stepIncrement;
    };
    for (const Case& c : {Case{"photo", 3, 2, 2, 0.05}, Case{"webcam", 2, 1.5, 2, 0.03},
                          Case{"webcam", 2.5, 1.5, 2.5, 0.03}, Case{"Webcam", 2.5, 2, 2, 0.05}}) {
        FacedetectorWeb detector;
        detector.detect(plainPhoto(200, 200), c.toImageScale, c.source);
        EXPECT_EQ(detector.scaleFactor(), c.scaleFactor) << c.source;
        EXPECT_EQ(detector.baseScale(), c.baseScale) << c.source;
        EXPECT_EQ(detector.stepIncrement(), c.stepIncrement) << c.source;
        EXPECT_EQ(detector.scaleIncrement(), 1.2) << c.source;
        EXPECT_EQ(detector.edgeDensity(), 0.01) << c.source;
    }
}

TEST_F(FaceSearch, ScansTheWindowSizeSeriesSplitOverTwoSteps) {
    using Size = haar::HaarDetector::WindowSize;
    std::vector<Size> normal;
    // Each size is the one before times 1.2, truncated each time: 48 gives 57.6, so 57, and 57
    // gives 68.4, so 68. The truncation adds up, so computing a size straight from 48 would give
    // other numbers, such as 69 for the third.
    for (int s : {48, 57, 68, 81, 97, 116, 139, 166, 199, 238, 285, 342}) normal.push_back({s, s});
    std::vector<Size> advanced = normal;
    // The map is 480 high in the advanced search, so 410 still fits. In the normal search it is
    // 360 high and the series ends at 342.
    advanced.push_back({410, 410});
    struct Case {
        const char* source;
        std::vector<Size> sizes;
        std::size_t first;
        // The scan step is the window size times the step increment, truncated: 48 * 0.05 = 2.4
        // gives 2 and 342 * 0.03 = 10.26 gives 10.
        int step48, step342;
    };
    for (const Case& c : {Case{"photo", normal, 7, 2, 17}, Case{"webcam", advanced, 7, 1, 10}}) {
        FacedetectorWeb detector;
        detector.detect(plainPhoto(960, 720), 2, c.source);
        clock_->flush();  // the cascade arrives and the detector is set up
        EXPECT_EQ(detector.detector().windowSizes(), c.sizes) << c.source;
        // The first tick scans the seven sizes up to 139, and the larger ones are left for the
        // second tick.
        EXPECT_EQ(detector.detector().sizesInFirstStep(), c.first) << c.source;
        EXPECT_EQ(detector.detector().stepFor(48), c.step48) << c.source;
        EXPECT_EQ(detector.detector().stepFor(342), c.step342) << c.source;
    }
}

TEST_F(FaceSearch, SendsTheResultAtTheSecondTickOnly) {
    FacedetectorWeb detector;
    detector.detect(loadPhoto("astronaut.png"));
    listen(detector);
    clock_->flush();  // cascade loaded, timer started
    EXPECT_TRUE(events_.empty());
    // The ticks are 60 ms apart. Stopping at 119 ms passes the first one and ends just before the
    // second, so a result sent a tick early would show here.
    clock_->advance(119);
    EXPECT_TRUE(events_.empty());
    clock_->advance(1);
    EXPECT_EQ(events_, std::vector<std::string>{FacedetectorWeb::FACE_DETECTED});
    // Flushing loads the cascade without moving the time, so the 120 ms count from the call to
    // detect.
    EXPECT_EQ(times_, std::vector<double>{120});
    // Kept so that the later comparison, which is by pointer, shows that the third tick neither
    // rebuilds nor replaces the records.
    const auto faces = detector.getAllFaces();
    clock_->advance(1000);  // the third tick changes nothing
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_EQ(detector.getAllFaces(), faces);
}

TEST_F(FaceSearch, ReportsNoFaceWhereThereIsNone) {
    struct Case {
        const char* name;
        raster::BitmapDataPtr photo;
        const char* source;
    };
    // A window needs a map larger than itself: 97 / 2 and 73 / 1.5 both truncate to 48, the
    // smallest window size, and leave it no position. The 1 by 1 photo gives a map of size 0. A
    // disposed or absent photo ends the same way as one without a face.
    for (const Case& c : {Case{"coffee", loadPhoto("coffee.png"), "photo"},
                          Case{"coffee advanced", loadPhoto("coffee.png"), "webcam"},
                          Case{"single colour", plainPhoto(960, 720, 0xFF3366CC), "photo"},
                          Case{"97 wide: no window position", plainPhoto(97, 400), "photo"},
                          Case{"73 tall: no window position", plainPhoto(400, 73), "webcam"},
                          Case{"smaller than the scale factor", plainPhoto(1, 1), "photo"},
                          Case{"a map of four pixels", plainPhoto(4, 4), "photo"},
                          Case{"one pixel wide", plainPhoto(1, 500), "webcam"},
                          Case{"disposed photo",
                               [] {
                                   auto p = plainPhoto(100, 100);
                                   p->dispose();
                                   return p;
                               }(),
                               "photo"},
                          Case{"no photo", nullptr, "photo"}}) {
        events_.clear();
        FacedetectorWeb detector;
        // Listens before detect, unlike search, so that an event sent from inside detect would be
        // caught.
        listen(detector);
        detector.detect(c.photo, 2, c.source);
        EXPECT_TRUE(events_.empty()) << c.name << ": sent inside detect";
        clock_->advance(1000);
        EXPECT_EQ(events_, std::vector<std::string>{FacedetectorWeb::FACE_NOT_DETECTED}) << c.name;
        EXPECT_TRUE(detector.getAllFaces().empty()) << c.name;
    }
}

// Each row puts a different broken cascade, or none, in a scratch app folder. The listener just
// learns that there is no face; the cause goes to the console, in a single line. In the rectangle
// row, x 20 plus width 8 makes 28, beyond the window of 24.
TEST_F(FaceSearch, AnUnusableCascadeEndsInNoFaceWithTheCauseLogged) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        const char* logged;
    };
    const auto dir = testing_support::scratchPath("quorvel-bad-cascade");
    for (const Case& c :
         {Case{"missing", nullptr, "cannot open"},
          Case{"not XML", "<opencv_storage><unclosed", "does not parse"},
          Case{"newer form only",
               "<opencv_storage><cascade type_id=\"opencv-cascade-classifier\"/></opencv_storage>",
               "no classifier of the type \"opencv-haar-classifier\""},
          Case{"rectangle outside the window",
               "<s><c type_id=\"opencv-haar-classifier\"><size>24 24</size><stages><_>"
               "<trees><_><_><feature><rects><_>20 0 8 4 -1.</_></rects></feature>"
               "<threshold>0</threshold><left_val>1</left_val><right_val>1</right_val></_></_>"
               "</trees><stage_threshold>0</stage_threshold></_></stages></c></s>",
               "outside the window"},
          Case{"no window size", "<s><c type_id=\"opencv-haar-classifier\"><stages/></c></s>",
               "window size"}}) {
        // Starts each row with an empty folder, or a file from the row before could be loaded in
        // its place.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the detector reads it.
        if (c.content) std::ofstream(dir / FacedetectorWeb::XML_FACE_URL) << c.content;
        runtime::AppFolder::set(dir);
        events_.clear();
        lines_.clear();
        FacedetectorWeb detector;
        listen(detector);
        detector.detect(plainPhoto(300, 300));
        EXPECT_TRUE(events_.empty()) << c.name;
        clock_->advance(1000);
        EXPECT_EQ(events_, std::vector<std::string>{FacedetectorWeb::FACE_NOT_DETECTED}) << c.name;
        // ASSERT, because the next check reads the first line and would run off an empty list.
        ASSERT_EQ(lines_.size(), 1u) << c.name;
        EXPECT_NE(lines_[0].find(c.logged), std::string::npos) << c.name << ": " << lines_[0];
    }
    std::filesystem::remove_all(dir);
}

TEST_F(FaceSearch, MisuseNeitherCrashesNorSendsAfterDispose) {
    struct Case {
        const char* name;
        double disposeAfterMs;  // < 0: never
        bool secondDetect;
        std::vector<std::string> events;
    };
    const std::vector<std::string> found{FacedetectorWeb::FACE_DETECTED};
    // With ticks at 60 and 120 ms, the times 0, 1 and 61 dispose before the cascade has loaded,
    // between loading and the first tick, and between the two ticks.
    for (const Case& c :
         {Case{"dispose at once", 0, false, {}}, Case{"dispose after the cascade", 1, false, {}},
          Case{"dispose after the first tick", 61, false, {}},
          Case{"second detect is ignored", -1, true, found}}) {
        events_.clear();
        FacedetectorWeb detector;
        listen(detector);
        detector.detect(loadPhoto("astronaut.png"));
        // This plain photo holds no face, so a FACE_DETECTED at the end shows that the first
        // search went on undisturbed.
        if (c.secondDetect) detector.detect(plainPhoto(50, 50), 2, "webcam");
        if (c.disposeAfterMs >= 0) {
            if (c.disposeAfterMs > 0) clock_->advance(c.disposeAfterMs);
            detector.dispose();
            // A second dispose has to be harmless.
            detector.dispose();
        }
        clock_->advance(1000);
        EXPECT_EQ(events_, c.events) << c.name;
    }
}

TEST_F(FaceSearch, TheListenerMayDisposeAndDropTheDetectorInItsHandler) {
    auto detector = std::make_unique<FacedetectorWeb>();
    detector->detect(loadPhoto("astronaut.png"));
    std::vector<std::shared_ptr<FaceData>> kept;
    // The detector is destroyed while it is still sending this event, so the sending code must not
    // touch its own members once the handler returns. The faces are fetched first because there is
    // no detector left to ask afterwards.
    detector->addEventListener(FacedetectorWeb::FACE_DETECTED, this, [&](Event&) {
        kept = detector->getAllFaces();
        detector->dispose();
        detector.reset();
    });
    clock_->advance(1000);
    EXPECT_FALSE(detector);
    ASSERT_EQ(kept.size(), 1u);
    // The records outlive the detector, crops included.
    EXPECT_FALSE(kept[0]->bitmapData()->disposed());
}
