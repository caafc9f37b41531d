#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "haar/CascadeDocument.h"
#include "haar/HaarCascade.h"
#include "haar/HaarDetector.h"
#include "haar/WorkMemory.h"
#include "raster/BitmapData.h"
#include "runtime/WorkerPool.h"

using haar::DetectionRect;

namespace {

// A 24 by 24 cascade of one stage with one stump.
std::string oneStumpCascade(const std::string& rects, double threshold, double left, double right,
                            double stageThreshold) {
    return "<opencv_storage><test type_id=\"opencv-haar-classifier\"><size>24 24</size><stages><_>"
           "<trees><_><_><feature><rects>" +
           rects + "</rects><tilted>0</tilted></feature><threshold>" + std::to_string(threshold) +
           "</threshold><left_val>" + std::to_string(left) + "</left_val><right_val>" +
           std::to_string(right) + "</right_val></_></_></trees><stage_threshold>" +
           std::to_string(stageThreshold) +
           "</stage_threshold></_></stages></test></opencv_storage>";
}

// Every window that passes the edge test is a hit.
const std::string ACCEPT_ALL = oneStumpCascade("<_>0 0 24 24 1.</_>", 0, 0, 0, -1);
// Passes when the left half, weighted by `weight`, is at least `threshold`
// sigma brighter than the right.
std::string leftBrighter(double threshold, double weight = 1) {
    const std::string w = std::to_string(weight);
    return oneStumpCascade("<_>0 0 12 24 " + w + "</_><_>12 0 12 24 -" + w + "</_>", threshold, -1,
                           1, 0);
}

// A detector over a map whose grey values and edge values the test gives.
struct Scan {
    Scan(int width, int height, const std::string& cascade, double baseScale,
         std::function<std::uint8_t(int, int)> grey, std::function<std::int32_t(int, int)> edge,
         std::function<void(haar::HaarDetector&)> configure = {})
        : map(std::make_shared<raster::BitmapData>(width, height, false, 0)),
          edges(4 * std::size_t(width) * height),
          area(haar::HaarDetector::workAreaSize(width, height)) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t g = grey(x, y);
                map->setPixel32(x, y, 0xFF000000 | g << 16 | g << 8 | g);
                haar::storeSigned32(edges.data() + 4 * (std::size_t(y) * width + x), edge(x, y));
            }
        }
        std::string error;
        EXPECT_TRUE(document.parse(cascade, error)) << error;
        detector.setBaseScale(baseScale);
        detector.setEdgesDensity(2.55);
        detector.setEdgesPlane(edges.data());
        detector.setImageUpdate([this] { ++updates; });
        if (configure) configure(detector);
        EXPECT_TRUE(detector.setup(area.data(), map, document, error)) << error;
    }
    std::vector<DetectionRect> cycle() {
        detector.step();
        detector.step();
        return detector.hits();
    }

    raster::BitmapDataPtr map;
    haar::WorkMemory edges, area;
    haar::CascadeDocument document;
    haar::HaarDetector detector;
    int updates = 0;
};

auto flat(std::uint8_t v) {
    return [v](int, int) { return v; };
}
auto edgesEverywhere() {
    return [](int, int) { return std::int32_t(255); };
}

// A 24 by 24 cascade of four stages of six stumps with random rectangles of
// one size each, whose weights add up to 0, so that the feature's sign
// changes from window to window.
std::string randomCascade(std::mt19937& random, bool wholeWeights) {
    auto pick = [&](int from, int to) { return std::uniform_int_distribution(from, to)(random); };
    std::string text = "<s><c type_id=\"opencv-haar-classifier\"><size>24 24</size><stages>";
    for (int stage = 0; stage < 4; ++stage) {
        text += "<_><trees>";
        for (int node = 0; node < 6; ++node) {
            text += "<_><_><feature><rects>";
            const int count = pick(2, 3), w = pick(2, 12), h = pick(2, 12);
            for (int r = 0; r < count; ++r) {
                const double weight = (r == 0 ? 1 - count : 1) * (wholeWeights ? 1 : 0.37);
                text += "<_>" + std::to_string(pick(0, 24 - w)) + " " +
                        std::to_string(pick(0, 24 - h)) + " " + std::to_string(w) + " " +
                        std::to_string(h) + " " + std::to_string(weight) + "</_>";
            }
            text += "</rects></feature><threshold>" + std::to_string(pick(-1, 1) / 1000.0) +
                    "</threshold><left_val>1</left_val><right_val>-1</right_val></_></_>";
        }
        text += "</trees><stage_threshold>-0.5</stage_threshold></_>";
    }
    return text + "</stages></c></s>";
}
}  // namespace

TEST(HaarDetector, ScansBySizeThenRowThenColumnSplitOverTwoSteps) {
    // 120 by 60: sizes 48 (step 2) and 57 (step 3); 68 does not fit.
    Scan scan(120, 60, ACCEPT_ALL, 2, flat(100), edgesEverywhere());
    std::vector<DetectionRect> want;
    for (int y = 0; y < 60 - 48; y += 2) {
        for (int x = 0; x < 120 - 48; x += 2) want.push_back({x, y, 48, 48});
    }
    ASSERT_EQ(scan.detector.sizesInFirstStep(), 2u);  // int(2 / 2 + 1) = 2: both in the first

    scan.detector.step();
    EXPECT_EQ(scan.detector.currentStep(), 0);
    EXPECT_EQ(scan.updates, 1);
    for (int x = 0; x < 120 - 57; x += 3) want.push_back({x, 0, 57, 57});
    EXPECT_EQ(scan.detector.hits(), want);
    EXPECT_EQ(want[35], (DetectionRect{70, 0, 48, 48}));  // the last column: 70 < 72
    scan.detector.step();
    EXPECT_EQ(scan.detector.currentStep(), 1);
    EXPECT_EQ(scan.detector.hits(), want);

    // A new cycle updates the image again and starts a new list.
    scan.detector.step();
    EXPECT_EQ(scan.updates, 2);
    EXPECT_EQ(scan.detector.hits(), want);
}

TEST(HaarDetector, SecondStepScansTheRemainingSizes) {
    // 300 by 100 holds 48, 57, 68, 81, 97 (n = 5): the first step 3, the second 2.
    Scan scan(300, 100, ACCEPT_ALL, 2, flat(100), edgesEverywhere());
    ASSERT_EQ(scan.detector.windowSizes().size(), 5u);
    ASSERT_EQ(scan.detector.sizesInFirstStep(), 3u);
    scan.detector.step();
    EXPECT_EQ(scan.detector.hits().back().width, 68);
    scan.detector.step();
    EXPECT_EQ(scan.detector.hits().back().width, 97);
}

TEST(HaarDetector, SkipsWindowsWithTooFewEdges) {
    // A 50 by 50 map has one 48 by 48 window; it needs 48 * 48 * 2.55 = 5875.2.
    struct Case {
        const char* name;
        int total;     // edge sum under the window
        int highBits;  // added to every edge value; only the low 8 bits count
        bool outside;  // one more edge of 255 just outside the window
        bool hit;
    };
    for (const Case& c :
         {Case{"5875 skips", 5875, 0, false, false}, Case{"5876 scans", 5876, 0, false, true},
          Case{"high bits do not count", 5875, 0x100, false, false},
          Case{"high bits are dropped", 5876, 0x7F00, false, true},
          Case{"edges outside the window do not count", 5875, 0, true, false}}) {
        // Spread the total over the first pixels of the window, 255 each.
        auto edge = [&](int x, int y) {
            if (c.outside && x == 48 && y == 10) return std::int32_t(255);
            if (x >= 48 || y >= 48) return std::int32_t(0);
            const int index = y * 48 + x;
            const int value = std::clamp(c.total - 255 * index, 0, 255);
            return std::int32_t(value + (value ? c.highBits : 0));
        };
        Scan scan(50, 50, ACCEPT_ALL, 2, flat(100), edge);
        EXPECT_EQ(scan.cycle().size(), c.hit ? 1u : 0u) << c.name;
    }
}

TEST(HaarDetector, ComparesFeaturesAgainstThresholdTimesSigma) {
    // Two halves a and b: F / (W * H * 255) = (a - b) / 2 / 255, which is also
    // sigma, so the stump flips between threshold 0.9 and 1.1.
    struct Case {
        const char* name;
        int side;
        std::uint8_t left, right;
        double threshold;
        bool hit;
        double weight = 1;
    };
    for (const Case& c : {Case{"brighter left passes", 48, 200, 50, 0.9, true},
                          // Weights that are not whole numbers take the real-valued sums.
                          Case{"half weights pass", 48, 200, 50, 0.45, true, 0.5},
                          Case{"half weights fail", 48, 200, 50, 0.55, false, 0.5},
                          Case{"above sigma fails", 48, 200, 50, 1.1, false},
                          Case{"darker left fails", 48, 50, 200, 0, false},
                          Case{"flat window: sigma 1", 48, 100, 100, 0, true},
                          // Squared sums of a 300 by 300 window pass 32 bits.
                          Case{"large window passes", 300, 255, 200, 0.9, true},
                          Case{"large window fails", 300, 255, 200, 1.1, false}}) {
        auto grey = [&](int x, int) { return x < c.side / 2 ? c.left : c.right; };
        Scan scan(c.side + 2, c.side + 2, leftBrighter(c.threshold, c.weight), c.side / 24.0, grey,
                  edgesEverywhere());
        ASSERT_EQ(scan.detector.windowSizes().front().width, c.side) << c.name;
        std::vector<DetectionRect> want;
        if (c.hit) want.push_back({0, 0, c.side, c.side});
        EXPECT_EQ(scan.cycle(), want) << c.name;
    }
}

TEST(HaarDetector, HasNoWindowSizesWhereTheSmallestDoesNotFit) {
    struct Case {
        const char* name;
        int width, height;
        double baseScale;
        std::size_t sizes;
    };
    for (const Case& c : {Case{"47 wide", 47, 100, 2, 0u}, Case{"exactly 48", 48, 48, 2, 1u},
                          Case{"below the cascade window", 100, 100, 0.5, 0u},
                          Case{"not a number", 100, 100, std::nan(""), 0u}}) {
        Scan scan(c.width, c.height, ACCEPT_ALL, c.baseScale, flat(1), edgesEverywhere());
        EXPECT_EQ(scan.detector.windowSizes().size(), c.sizes) << c.name;
        EXPECT_TRUE(scan.cycle().empty()) << c.name;
    }
}

TEST(HaarDetector, FlatWindowsTakeSigmaOne) {
    // F = 0 on a flat window; with sigma 1 the stump sees 0 < 0.5 * sigma and
    // takes left_val, which fails the stage (sigma 0 would pass it).
    Scan scan(80, 50, leftBrighter(0.5), 2, flat(100), edgesEverywhere());
    EXPECT_TRUE(scan.cycle().empty());
}

// Offsets and sizes are rounded each on its own: with the window 1.5 times
// the cascade's, a rectangle from 1 to 24 becomes 2 + 35 and ends one pixel
// past the 36-pixel window, here on the map's last column (or row), which is
// all that the stump sees: the rest of the map is black, so sigma is 1, and
// the stump passes when the extra pixels bring F / (36 * 36 * 255) up to
// 0.01 or more.
struct PastTheWindowCase {
    const char* name;
    bool down;            // the rectangle reaches past the bottom rather than the right
    std::uint8_t beyond;  // the map's last column (or row)
    bool hit;
};

void PrintTo(const PastTheWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class RectanglePastTheWindow : public ::testing::TestWithParam<PastTheWindowCase> {};

TEST_P(RectanglePastTheWindow, IsSummedUpToItsRoundedEnd) {
    const PastTheWindowCase& c = GetParam();
    const std::string rect = c.down ? "<_>0 1 24 23 1.</_>" : "<_>1 0 23 24 1.</_>";
    auto grey = [&](int x, int y) { return (c.down ? y : x) == 36 ? c.beyond : std::uint8_t(0); };
    Scan scan(37, 37, oneStumpCascade(rect, 0.01, -1, 1, 0), 1.5, grey, edgesEverywhere());
    ASSERT_EQ(scan.detector.windowSizes().front(), (haar::HaarDetector::WindowSize{36, 36}));
    std::vector<DetectionRect> want;
    if (c.hit) want.push_back({0, 0, 36, 36});
    EXPECT_EQ(scan.cycle(), want);
}

INSTANTIATE_TEST_SUITE_P(
    HaarDetector, RectanglePastTheWindow,
    ::testing::Values(PastTheWindowCase{"brightRight", false, 255, true},
                      PastTheWindowCase{"darkRight", false, 0, false},
                      // F = 36 * v reaches 0.01 * 36 * 36 * 255 = 3304.8 from v = 92 on.
                      PastTheWindowCase{"justBelowTheThreshold", false, 91, false},
                      PastTheWindowCase{"justAtTheThreshold", false, 92, true},
                      PastTheWindowCase{"brightBelow", true, 255, true},
                      PastTheWindowCase{"darkBelow", true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every window's outcome as the rules give it, with every sum taken pixel by
// pixel from the map; it also checks that no scaled rectangle leaves the map.
TEST(HaarDetector, MatchesSumsTakenPixelByPixel) {
    std::mt19937 random(11);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution(from, to)(random); };
    const int mw = 97, mh = 83;
    std::vector<std::uint8_t> texture(std::size_t(mw) * mh);
    std::vector<std::int32_t> edgeValues(texture.size());
    for (std::size_t i = 0; i < texture.size(); ++i) {
        texture[i] = std::uint8_t(pick(0, 255));
        edgeValues[i] = pick(0, 3) == 0 ? pick(0, 1023) : 0;
    }
    auto grey = [&](int x, int y) { return texture[std::size_t(y) * mw + x]; };
    auto edges = [&](int x, int y) { return edgeValues[std::size_t(y) * mw + x]; };
    auto sum = [&](int x0, int y0, int w, int h, auto value) {
        std::int64_t total = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) total += value(x, y);
        }
        return total;
    };
    int pastTheWindow = 0;
    for (const bool whole : {true, false}) {
        for (const double baseScale : {1.5, 2.0, 2.2}) {
            const std::string text = randomCascade(random, whole);
            Scan scan(mw, mh, text, baseScale, grey, edges);
            std::string error;
            const auto cascade = haar::HaarCascade::read(scan.document, error);
            ASSERT_TRUE(cascade) << error;
            std::vector<DetectionRect> want;
            for (const auto& size : scan.detector.windowSizes()) {
                const int W = size.width, H = size.height;
                const double area = double(W) * H;
                for (int y = 0; y < mh - H; y += scan.detector.stepFor(H)) {
                    for (int x = 0; x < mw - W; x += scan.detector.stepFor(W)) {
                        const auto edge =
                            sum(x, y, W, H, [&](int u, int v) { return edges(u, v) & 0xFF; });
                        if (double(edge) < area * 2.55) continue;
                        const double mean = double(sum(x, y, W, H, grey)) / (area * 255);
                        const double variance = double(sum(x, y, W, H,
                                                           [&](int u, int v) {
                                                               return int(grey(u, v)) * grey(u, v);
                                                           })) /
                                                    (area * 65025) -
                                                mean * mean;
                        const double sigma = variance > 0 ? std::sqrt(variance) : 1.0;
                        bool passed = true;
                        for (const auto& stage : cascade->stages()) {
                            double stageSum = 0;
                            for (int n = 0; n < stage.stumpCount; ++n) {
                                const auto& stump = cascade->stumps()[stage.firstStump + n];
                                double feature = 0;
                                for (int k = 0; k < stump.rectCount; ++k) {
                                    const auto& r = cascade->rects()[stump.firstRect + k];
                                    auto scaled = [](int v, int window, int cascadeSide) {
                                        return int(v * double(window) / cascadeSide + 0.5);
                                    };
                                    const int rx = scaled(r.x, W, 24), ry = scaled(r.y, H, 24);
                                    const int rw = scaled(r.width, W, 24);
                                    const int rh = scaled(r.height, H, 24);
                                    ASSERT_LE(x + rx + rw, mw);
                                    ASSERT_LE(y + ry + rh, mh);
                                    if (rx + rw > W || ry + rh > H) ++pastTheWindow;
                                    feature += double(sum(x + rx, y + ry, rw, rh, grey)) * r.weight;
                                }
                                stageSum += feature < stump.threshold * sigma * area * 255
                                                ? stump.leftVal
                                                : stump.rightVal;
                            }
                            if (stageSum < stage.threshold) {
                                passed = false;
                                break;
                            }
                        }
                        if (passed) want.push_back({x, y, W, H});
                    }
                }
            }
            EXPECT_FALSE(want.empty()) << whole << " " << baseScale;
            EXPECT_EQ(scan.cycle(), want) << whole << " " << baseScale;
        }
    }
    EXPECT_GT(pastTheWindow, 0);
}

// The three planes of running sums hold, at every entry, the sums of the
// pixels above and to the left, however many threads share the rows: the
// map is tall enough to be cut into many bands, and its height is no
// multiple of their number.
TEST(HaarDetector, RunningSumsAreWholeAtEveryPoolSize) {
    const int mw = 640, mh = 481;
    auto grey = [](int x, int y) { return std::uint8_t((x * 7 + y * 13 + x * y) % 256); };
    auto edge = [](int x, int y) { return std::int32_t((x ^ y) % 5 == 0 ? 0x1FF : 0); };
    std::vector<std::uint32_t> want(3 * std::size_t(mw + 1) * (mh + 1));
    const std::size_t stride = std::size_t(mw) + 1, entries = stride * (mh + 1);
    for (int y = 1; y <= mh; ++y) {
        std::uint32_t g = 0, q = 0, e = 0;
        for (int x = 1; x <= mw; ++x) {
            const std::uint32_t v = grey(x - 1, y - 1);
            g += v;
            q += v * v;
            e += std::uint32_t(edge(x - 1, y - 1) & 0xFF);
            const std::size_t at = std::size_t(y) * stride + x, above = at - stride;
            want[at] = want[above] + g;
            want[entries + at] = want[entries + above] + q;
            want[2 * entries + at] = want[2 * entries + above] + e;
        }
    }
    for (const unsigned threads : {1u, 2u, 5u, 16u}) {
        runtime::WorkerPool::setConcurrency(threads);
        Scan scan(mw, mh, ACCEPT_ALL, 2, grey, edge);
        scan.detector.step();
        runtime::WorkerPool::setConcurrency(0);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            wrong += haar::load32(scan.area.data() + 4 * i) != want[i];
        }
        EXPECT_EQ(wrong, 0u) << "on " << threads << " threads";
    }
}

// Windows tested side by side give the same hits as one at a time, for
// steps of one, two and more columns (from 2 to 4 with the grey sums split
// by column, in rows that no step divides), with whole and with real
// weights, through the edge test and the norm of flat windows.
TEST(HaarDetector, SideBySideWindowsGiveTheSameHits) {
    if (!haar::HaarDetector::sideBySideAvailable()) {
        GTEST_SKIP() << "this processor has no AVX2: windows are only tested one at a time";
    }
    std::mt19937 random(7);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution(from, to)(random); };
    auto cascade = [&](bool wholeWeights) { return randomCascade(random, wholeWeights); };
    // Random grey with a flat corner, where windows have no variance, and a
    // sparse edge plane whose density lies about at the skip limit, so that
    // neighbouring windows fall on both sides of it.
    std::vector<std::uint8_t> texture(150 * 110);
    std::vector<std::int32_t> edgeValues(150 * 110);
    for (std::size_t i = 0; i < texture.size(); ++i) {
        const bool flatCorner = i % 150 < 70 && i / 150 < 60;
        texture[i] = flatCorner ? 90 : std::uint8_t(pick(0, 255));
        edgeValues[i] = pick(0, 99) == 0 ? 255 + 256 * pick(0, 3) : 0;
    }
    auto grey = [&](int x, int y) { return texture[std::size_t(y) * 150 + x]; };
    auto edges = [&](int x, int y) { return edgeValues[std::size_t(y) * 150 + x]; };
    for (const bool whole : {true, false}) {
        const std::string text = cascade(whole);
        for (const double stepIncrement : {0.01, 0.03, 0.05}) {
            std::vector<DetectionRect> hits[2];
            for (const bool sideBySide : {false, true}) {
                Scan scan(150, 110, text, 2, grey, edges, [&](haar::HaarDetector& d) {
                    d.setStepIncrement(stepIncrement);
                    d.setSideBySide(sideBySide);
                });
                hits[sideBySide] = scan.cycle();
            }
            EXPECT_FALSE(hits[0].empty()) << whole << " " << stepIncrement;
            EXPECT_EQ(hits[0], hits[1]) << whole << " " << stepIncrement;
        }
    }
}
