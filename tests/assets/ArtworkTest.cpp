// The committed artwork: every texture the app asks for by name is in the
// atlases of both folder scales, the 2x regions are the 1x regions at twice
// the size, regions neither overlap nor leave their atlas picture, and the
// embedded pictures have the sizes and formats the start-up table names.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// One SubTexture entry: the atlas picture it lies in, by imagePath, and its rectangle in that
// picture's pixels.
struct Region {
    std::string atlas;
    int x, y, width, height;
};

// What the atlas lists of one scale folder hold together. Problems met while loading are gathered
// in errors instead of failing on the spot, because loading happens outside the test that reports
// them.
struct AtlasFolder {
    std::map<std::string, Region> regions;
    std::map<std::string, QSize> pictures;  // atlas picture sizes by imagePath
    std::vector<std::string> errors;
};

// Reads each .xml list in the folder and merges their regions into one map, so a texture can be
// looked up without knowing which atlas holds it.
AtlasFolder loadFolder(const std::string& scale) {
    AtlasFolder folder;
    const fs::path dir = testing_support::assetsDir() / "textures" / scale;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(entry.path().c_str());
        const pugi::xml_node root = doc.child("TextureAtlas");
        // A broken list is noted and skipped, so the remaining lists are still checked.
        if (!parsed || !root) {
            folder.errors.push_back(entry.path().string() + ": " + parsed.description());
            continue;
        }
        const std::string imagePath = root.attribute("imagePath").as_string();
        const QSize size = QImageReader(QString::fromStdString((dir / imagePath).string())).size();
        // An unreadable picture is still stored, with Qt's invalid size of -1 by -1. Looking up a
        // region's atlas therefore finds an entry, and the bounds check fails for that region too.
        if (!size.isValid()) folder.errors.push_back(scale + "/" + imagePath + " cannot be read");
        folder.pictures[imagePath] = size;
        for (const pugi::xml_node sub : root.children("SubTexture")) {
            const std::string name = sub.attribute("name").as_string();
            // The map spans the folder's atlases, so a name used in two different atlases is
            // caught as well. The later entry replaces the earlier one.
            if (folder.regions.count(name)) folder.errors.push_back(name + " listed twice");
            // The defaults make missing attributes fail later: an absent x or y becomes -1 and an
            // absent width or height becomes 0, both of which the bounds check rejects.
            folder.regions[name] = {imagePath, sub.attribute("x").as_int(-1),
                                    sub.attribute("y").as_int(-1), sub.attribute("width").as_int(),
                                    sub.attribute("height").as_int()};
        }
    }
    return folder;
}

// Loads a scale on first request and then shares it between the tests. The references stay valid
// when the other scale is added, because std::map does not move its elements; the double scale
// test holds both at once.
const AtlasFolder& folder(const std::string& scale) {
    static std::map<std::string, AtlasFolder> cache;
    if (!cache.count(scale)) cache[scale] = loadFolder(scale);
    return cache[scale];
}

// The names that must exist in both scale folders. A texture added here is checked for presence,
// bounds and double size.
std::vector<std::string> textureNames() {
    std::vector<std::string> names = {"quorvel_menu_UI",
                                      "btncamera",
                                      "btngallery",
                                      "btngalleryfb",
                                      "iconinfo",
                                      "bgpreloader",
                                      "btnback",
                                      "quorvel_info",
                                      "quorvel_info_card",
                                      "facenotfound",
                                      "loadstart",
                                      "loadend",
                                      "quorvel_main",
                                      "bgchoosedetect",
                                      "btntryharder",
                                      "btnuquorvel",
                                      "btnanotherphoto",
                                      "btnquorvel",
                                      "btnfilter",
                                      "btnshare",
                                      "btnsurprise",
                                      "filter_01",
                                      "filter_05",
                                      "filter_08",
                                      "filter_09",
                                      "filter_17",
                                      "filter_19",
                                      "filter_21",
                                      "background-inset-skin",
                                      "background-down-skin",
                                      "button-up-skin",
                                      "button-selected-up-skin",
                                      "dir",
                                      "twitter",
                                      "facebook",
                                      "mail",
                                      "quorvel_menu_title",
                                      "strip_selected",
                                      "thumb_missing"};
    // These numbers carry no leading zero: Qvl_iph_1 to Qvl_iph_13, unlike filter_01.
    for (int i = 1; i <= 13; ++i) names.push_back("Qvl_iph_" + std::to_string(i));
    return names;
}

// The parameter is the folder name, "1x" or "2x".
class AtlasFolderTest : public testing::TestWithParam<std::string> {};

// Reports the errors gathered while loading, then checks the required names. Failures do not stop
// the loop, so one run lists the missing and misplaced textures together.
TEST_P(AtlasFolderTest, ListsParseAndHoldEveryTextureInsideItsPicture) {
    const AtlasFolder& f = folder(GetParam());
    for (const std::string& error : f.errors) ADD_FAILURE() << error;
    for (const std::string& name : textureNames()) {
        const auto it = f.regions.find(name);
        if (it == f.regions.end()) {
            ADD_FAILURE() << GetParam() << " has no texture " << name;
            continue;
        }
        const Region& r = it->second;
        const QSize atlas = f.pictures.at(r.atlas);
        // The right and bottom edges are exclusive: a region at x = 90 with width 10 just fits a
        // picture 100 wide.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
                    r.x + r.width <= atlas.width() && r.y + r.height <= atlas.height())
            << GetParam() << " " << name << " lies outside " << r.atlas;
    }
}

TEST_P(AtlasFolderTest, RegionsKeepAPixelOfPaddingBetweenThem) {
    const AtlasFolder& f = folder(GetParam());
    for (auto a = f.regions.begin(); a != f.regions.end(); ++a) {
        // Starting after a compares each pair once and no region with itself.
        for (auto b = std::next(a); b != f.regions.end(); ++b) {
            const Region &p = a->second, &q = b->second;
            // Coordinates in different pictures have nothing to do with each other.
            if (p.atlas != q.atlas) continue;
            // Being apart along one axis is enough. The 1 is the free pixel: a region at x = 0
            // with width 10 covers columns 0 to 9, so its right neighbour may start at 11 but not
            // at 10.
            const bool apart = p.x + p.width + 1 <= q.x || q.x + q.width + 1 <= p.x ||
                               p.y + p.height + 1 <= q.y || q.y + q.height + 1 <= p.y;
            EXPECT_TRUE(apart) << GetParam() << ": " << a->first << " touches " << b->first;
        }
    }
}

TEST_P(AtlasFolderTest, AtlasPicturesFitEveryFeatureLevel) {
    // Goes over the pictures rather than the names, so an atlas holding none of the required
    // textures is measured too. An unreadable one has size -1 and is reported by the first test
    // instead.
    for (const auto& [path, size] : folder(GetParam()).pictures) {
        EXPECT_LE(std::max(size.width(), size.height()), 2048) << GetParam() << "/" << path;
    }
}

// The editor's strips lie over the bottom of the picture: every pixel of
// their icons, effect samples and chosen mark lets the picture through.
TEST_P(AtlasFolderTest, StripArtworkIsNeverSolid) {
    const AtlasFolder& f = folder(GetParam());
    std::vector<std::string> names = {"strip_selected", "filter_01", "filter_05", "filter_08",
                                      "filter_09",      "filter_17", "filter_19", "filter_21"};
    for (int i = 1; i <= 13; ++i) names.push_back("Qvl_iph_" + std::to_string(i));
    std::map<std::string, QImage> pictures;
    for (const std::string& name : names) {
        const auto it = f.regions.find(name);
        // Has to stop the test, since the iterator is dereferenced next.
        ASSERT_NE(it, f.regions.end()) << name;
        const Region& r = it->second;
        // Several names can share an atlas, so each picture is decoded once and kept for the rest
        // of the loop.
        if (!pictures.count(r.atlas)) {
            pictures[r.atlas] = QImage(QString::fromStdString((testing_support::assetsDir() /
                                                               "textures" / GetParam() / r.atlas)
                                                                  .string()))
                                    .convertToFormat(QImage::Format_ARGB32);
        }
        const QImage& atlas = pictures[r.atlas];
        // The highest alpha found in the region. A single pixel at 255 fails the test, while 254
        // still passes.
        int most = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x)
                most = std::max(most, qAlpha(atlas.pixel(x, y)));
        }
        EXPECT_LT(most, 255) << GetParam() << " " << name << " has solid pixels";
    }
}

// Runs the folder tests once for each scale, with names ending in folder1x and folder2x.
INSTANTIATE_TEST_SUITE_P(Scales, AtlasFolderTest, testing::Values("1x", "2x"),
                         [](const auto& info) { return "folder" + info.param; });

// Compares sizes only; a region may sit at different places in the two atlases. A 40 by 30 region
// in 1x has to be 80 by 60 in 2x.
TEST(ArtworkTest, DoubleScaleRegionsAreTwiceTheSingleScaleRegions) {
    const AtlasFolder &one = folder("1x"), &two = folder("2x");
    for (const std::string& name : textureNames()) {
        if (!one.regions.count(name) || !two.regions.count(name)) continue;  // reported above
        const Region &a = one.regions.at(name), &b = two.regions.at(name);
        EXPECT_EQ(b.width, 2 * a.width) << name;
        EXPECT_EQ(b.height, 2 * a.height) << name;
    }
}

// A start-up file with the size and format it must have. The format is spelled as Qt reports it,
// so a .jpg file is expected as "jpeg".
struct StartupPicture {
    std::string file;
    int width, height;
    const char* format;
};

class StartupPictureTest : public testing::TestWithParam<StartupPicture> {};

// The file names give the long side first, while the table gives width and then height:
// preloader_1024_768.jpg has to be 768 wide and 1024 high.
TEST_P(StartupPictureTest, IsPortraitAtItsScreenSize) {
    const StartupPicture& s = GetParam();
    QImageReader reader(
        QString::fromStdString((testing_support::assetsDir() / "startup" / s.file).string()));
    EXPECT_EQ(reader.format().toStdString(), s.format) << s.file;
    EXPECT_EQ(reader.size(), QSize(s.width, s.height)) << s.file;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, StartupPictureTest,
    testing::Values(StartupPicture{"preloader_480_320.png", 320, 480, "png"},
                    StartupPicture{"preloader_800_480.jpg", 480, 800, "jpeg"},
                    StartupPicture{"preloader_854_480.jpg", 480, 854, "jpeg"},
                    StartupPicture{"preloader_960_640.jpg", 640, 960, "jpeg"},
                    StartupPicture{"preloader_1024_600.jpg", 600, 1024, "jpeg"},
                    StartupPicture{"preloader_1024_768.jpg", 768, 1024, "jpeg"},
                    StartupPicture{"preloader_1136_640.jpg", 640, 1136, "jpeg"},
                    StartupPicture{"preloader_1280_720.jpg", 720, 1280, "jpeg"},
                    StartupPicture{"preloader_1280_768.jpg", 768, 1280, "jpeg"},
                    StartupPicture{"preloader_1280_800.jpg", 800, 1280, "jpeg"},
                    StartupPicture{"preloader_1920_1080.jpg", 1080, 1920, "jpeg"},
                    StartupPicture{"preloader_1920_1200.jpg", 1200, 1920, "jpeg"},
                    StartupPicture{"preloader_2048_1536.jpg", 1536, 2048, "jpeg"},
                    StartupPicture{"preloader_2560_1600.jpg", 1600, 2560, "jpeg"}),
    [](const auto& info) {
        // Test names may not contain a dot, so the ending is cut off: preloader_480_320.png
        // becomes preloader_480_320.
        std::string name = info.param.file.substr(0, info.param.file.find('.'));
        return name;
    });

TEST(ArtworkTest, WatermarkIsASmallPictureWithTransparency) {
    const QImage logo(QString::fromStdString((testing_support::assetsDir() / "Logo.png").string()));
    ASSERT_FALSE(logo.isNull());
    // This tells only that the format can hold alpha; the corner pixel below shows that it is
    // used.
    EXPECT_TRUE(logo.hasAlphaChannel());
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);  // a corner outside the rounded pill
    // It must fit the smallest photo the export sees without covering it.
    EXPECT_LE(logo.width(), 160);
    EXPECT_LE(logo.height(), 40);
}

}  // namespace
