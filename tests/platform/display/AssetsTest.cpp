/*
 * Covers texture atlases alone and then the asset manager that loads them from folders. The atlas
 * tests cut named regions out of a bitmap and feed in broken lists. The manager tests write small
 * files into a scratch app folder, queue them, and run the load by flushing the manual clock,
 * because progress is reported on later turns. The last ones watch textures through weak pointers
 * to see when the manager lets go of them and when it makes them again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/AssetManager.h"
#include "display/TextureAtlas.h"
#include "runtime/AppFolder.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/ManualClock.h"
#include "support/ScratchPath.h"

using namespace display;

namespace {

// The regions fill a 64 by 32 picture from left to right: btnback takes x from 0 to 40, loadstart
// from 40 to 64. Sizes and texture coordinates expected below come from these numbers. The text
// starts right after the bracket because an XML declaration may have nothing before it.
const char* ATLAS_XML = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="atlas.png">
  <SubTexture name="btnback" x="0" y="0" width="40" height="20"/>
  <SubTexture name="loadstart" x="40" y="0" width="24" height="32"/>
</TextureAtlas>
)";

// Fills the whole picture with one colour. A failed save marks the test as failed but leaves only
// this helper.
void savePng(const std::filesystem::path& file, int w, int h, std::uint32_t argb) {
    raster::BitmapData bitmap(w, h, true, argb);
    ASSERT_TRUE(bitmap.image().save(QString::fromStdString(file.string()), "PNG"));
}

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder carries the test's name, so files left by one test are not picked up by
        // another.
        dir_ = testing_support::scratchPath(
            std::string("quorvel-assets-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "textures" / "2x");
        std::filesystem::create_directories(dir_ / "audio" / "effects");
        previous_ = runtime::AppFolder::path();
        runtime::AppFolder::set(dir_);
        previousSink_ =
            runtime::Console::setSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to be replaced before the fixture is
        // gone.
        runtime::Console::setSink(previousSink_);
        runtime::AppFolder::set(previous_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path textures() const { return dir_ / "textures" / "2x"; }

    runtime::ManualClock::Scope clock_;
    std::filesystem::path dir_, previous_;
    runtime::Console::Sink previousSink_;
    std::vector<std::string> logged_;
};

}  // namespace

TEST(TextureAtlasTest, RegionsByNameInPointsOfTheAtlasScale) {
    raster::BitmapData pixels(64, 32, true, 0xFFFF0000);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        TextureAtlas atlas(Texture::fromBitmapData(pixels, false, false, scale), ATLAS_XML);
        EXPECT_EQ(atlas.getNames(), (std::vector<std::string>{"btnback", "loadstart"}));
        const TexturePtr back = atlas.getTexture("loadstart");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), 24 / scale);
        EXPECT_EQ(back->height(), 32 / scale);
        // Sizes shrink with the scale, so loadstart is 24 by 32 points at scale 1 and 12 by 16 at
        // scale 2. Its share of the picture stays the same: it starts at 40/64 = 0.625, is 24/64 =
        // 0.375 wide and takes the full height.
        EXPECT_EQ(back->uvRect(), (raster::Rect{40.0 / 64, 0, 24.0 / 64, 1}));
        EXPECT_EQ(atlas.getTexture("missing"), nullptr);
    }
}

TEST(TextureAtlasTest, BrokenListsAreRefusedWithTheCause) {
    const auto texture = Texture::fromBitmapData(raster::BitmapData(4, 4));
    // In turn: a tag that is cut off, a wrong root element and no document at all.
    for (const char* xml : {"<TextureAtlas><SubTexture", "<Other/>", ""}) {
        SCOPED_TRACE(xml);
        try {
            TextureAtlas atlas(texture, xml);
            FAIL() << "accepted";
        } catch (const std::invalid_argument& e) {
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix and leaves the rest of the message open.
            EXPECT_EQ(std::string(e.what()).rfind("display::TextureAtlas::TextureAtlas", 0), 0u);
        }
    }
}

TEST(TextureAtlasTest, RegionsThatAreNotFiniteAreRefusedByName) {
    const auto texture = Texture::fromBitmapData(raster::BitmapData(4, 4));
    for (const char* value : {"nan", "inf", "-inf"}) {
        SCOPED_TRACE(value);
        const std::string xml = std::string(R"(<TextureAtlas imagePath="a.png">)") +
                                R"(<SubTexture name="bad" x="0" y="0" width=")" + value +
                                R"(" height="2"/></TextureAtlas>)";
        try {
            TextureAtlas atlas(texture, xml);
            FAIL() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The message names the region, so whoever wrote the list can find the entry among
            // many.
            EXPECT_STREQ(e.what(),
                         "display::TextureAtlas::TextureAtlas: region \"bad\" is not finite");
        }
    }
}

TEST_F(AssetsTest, LoadsQueuedFoldersWithProgressToOneAndTexturesByName) {
    savePng(textures() / "atlas.png", 64, 32, 0xFF00FF00);
    std::ofstream(textures() / "atlas.xml") << ATLAS_XML;
    savePng(textures() / "bgpreloader.png", 32, 48, 0xFF0000FF);
    std::ofstream(textures() / "broken.png") << "not a picture";
    std::ofstream(textures() / "readme.txt") << "ignored";
    std::ofstream(dir_ / "audio" / "effects" / "click.mp3") << "sound";

    AssetManager assets(2);
    assets.enqueue("audio/effects");
    assets.enqueue("textures/2x");
    assets.enqueue("textures/none");  // missing: logged, nothing queued
    // Counted are atlas.png, atlas.xml, bgpreloader.png, broken.png and click.mp3. The text file
    // is passed over.
    EXPECT_EQ(assets.numQueuedAssets(), 5);
    std::vector<double> progress;
    assets.loadQueue([&](double ratio) { progress.push_back(ratio); });
    EXPECT_TRUE(progress.empty());  // never inside the call
    EXPECT_TRUE(assets.isLoading());
    clock_->flush();
    // Each of the five files moves the ratio by 1/5. The broken picture counts as well, or the
    // load would not reach 1.
    EXPECT_EQ(progress, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
    EXPECT_FALSE(assets.isLoading());

    const TexturePtr bg = assets.getTexture("bgpreloader");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->width(), 16);  // 32 pixels at scale 2
    EXPECT_EQ(bg->height(), 24);
    ASSERT_TRUE(assets.getTexture("btnback"));
    // A region follows the manager's scale like a whole picture: 40 pixels at scale 2 make 20
    // points.
    EXPECT_EQ(assets.getTexture("btnback")->width(), 20);
    EXPECT_EQ(assets.getTexture("broken"), nullptr);
    EXPECT_EQ(assets.getSoundNames(), std::vector<std::string>{"click"});
    // The text must stand at the start of the name: bgpreloader has "load" inside it and is not
    // listed.
    EXPECT_EQ(assets.getTextureNames("load"), std::vector<std::string>{"loadstart"});
    auto mentions = [&](const std::string& what) {
        for (const auto& line : logged_) {
            if (line.find(what) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(mentions("broken.png"));
    EXPECT_TRUE(mentions("textures/none"));
}

TEST_F(AssetsTest, AnEmptyQueueReportsItsEndOnALaterTurn) {
    AssetManager assets(1);
    std::vector<double> progress;
    assets.loadQueue([&](double ratio) { progress.push_back(ratio); });
    EXPECT_TRUE(progress.empty());
    clock_->flush();
    // With no files there is no share to work out, yet the callback still gets its 1, so a caller
    // that waits for the end is not left waiting.
    EXPECT_EQ(progress, std::vector<double>{1.0});
}

TEST_F(AssetsTest, AnAtlasWithoutItsPictureIsSkipped) {
    std::ofstream(textures() / "atlas.xml") << ATLAS_XML;
    AssetManager assets(1);
    assets.enqueue("textures/2x");
    std::vector<double> progress;
    assets.loadQueue([&](double ratio) { progress.push_back(ratio); });
    clock_->flush();
    // The list is the only file queued, and it still counts as done although no atlas comes of it.
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_EQ(assets.getTexture("btnback"), nullptr);
}

// A list that gives its pixels per point is made at that scale whatever the
// manager's factor; one that gives none, or a scale that means nothing,
// takes the manager's.
struct ListScaleCase {
    const char* name;
    // Put into the list just before imagePath. The space at its end keeps the two attributes
    // apart, and an empty text leaves the list unchanged.
    const char* attribute;
    double managerScale;
    double btnbackWidth;  // 40 pixels wide in the picture
};

class ListScaleTest : public AssetsTest, public ::testing::WithParamInterface<ListScaleCase> {};

TEST_P(ListScaleTest, RegionsComeOutInPointsOfTheListsOwnScale) {
    const ListScaleCase& c = GetParam();
    savePng(textures() / "atlas.png", 64, 32, 0xFF00FF00);
    std::string xml = ATLAS_XML;
    // Replacing zero characters inserts: the root element then begins with scale="2"
    // imagePath="atlas.png", for example.
    xml.replace(xml.find("imagePath"), 0, c.attribute);
    std::ofstream(textures() / "atlas.xml") << xml;
    AssetManager assets(c.managerScale);
    assets.enqueue("textures/2x");
    assets.loadQueue([](double) {});
    clock_->flush();
    const TexturePtr back = assets.getTexture("btnback");
    ASSERT_TRUE(back);
    // With the list's scale 1 and the manager's 2, the width is 40 / 1 = 40. With scale "0" the
    // manager's 2 is used, giving 40 / 2 = 20.
    EXPECT_DOUBLE_EQ(back->width(), c.btnbackWidth);
    // The native width is in pixels, so it is the same in each case.
    EXPECT_EQ(back->nativeWidth(), 40);
    // The picture itself stays the manager's, and is released with it.
    EXPECT_DOUBLE_EQ(assets.getTexture("atlas")->scale(), c.managerScale);
    assets.purge();
    // The region is still held here, so purging releases the pixels without regard to who keeps a
    // pointer.
    EXPECT_TRUE(back->disposed());
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores and wants no repeats.
INSTANTIATE_TEST_SUITE_P(Scales, ListScaleTest,
                         ::testing::Values(ListScaleCase{"OwnScaleOne", "scale=\"1\" ", 2, 40},
                                           ListScaleCase{"OwnScaleTwo", "scale=\"2\" ", 1, 20},
                                           ListScaleCase{"SameAsManager", "scale=\"2\" ", 2, 20},
                                           ListScaleCase{"None", "", 2, 20},
                                           ListScaleCase{"Zero", "scale=\"0\" ", 2, 20},
                                           ListScaleCase{"NotANumber", "scale=\"x\" ", 1, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A picture whose every pixel differs from the next: it compresses badly and
// takes a while to decode.
void saveNoise(const std::filesystem::path& file, int side) {
    raster::BitmapData bitmap(side, side, true, 0);
    // A fixed seed gives the same picture in each run. The arithmetic is unsigned, so it wraps
    // around at 32 bits by definition.
    std::uint32_t state = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            // Sets the top eight bits, the alpha, so that each pixel is opaque and its colour is
            // stored as it is.
            bitmap.setPixel32(x, y, state | 0xFF000000u);
        }
    }
    ASSERT_TRUE(bitmap.image().save(QString::fromStdString(file.string()), "PNG"));
}

}  // namespace

// Each report comes after its file, in queue order, whichever picture is
// decoded first; and the turns go on between them while a picture decodes.
TEST_F(AssetsTest, FilesAreTakenInQueueOrderWhileOtherTurnsGoOn) {
    // This name comes first in the queue, so the slowest picture is also the one whose report must
    // come first.
    saveNoise(textures() / "a_large.png", 1024);
    savePng(textures() / "atlas.png", 64, 32, 0xFF00FF00);
    std::ofstream(textures() / "atlas.xml") << ATLAS_XML;

    AssetManager assets(1);
    assets.enqueue("textures/2x");
    std::vector<std::string> seen;
    int turns = 0, turnsAtFirstReport = 0;
    bool loaded = false;
    // Puts itself back on the clock each turn and so counts the turns that pass. It stops once the
    // last report has set loaded; without that the chain would go on after the load.
    std::function<void()> turn = [&] {
        ++turns;
        if (!loaded) runtime::callLater(turn);
    };
    runtime::callLater(turn);
    assets.loadQueue([&](double ratio) {
        // Turns the ratio into the number of files done. Adding 0.5 before the cut guards against
        // a product just under a whole number: 2/3 gives 2.5 and then 2.
        std::string state = std::to_string(int(ratio * 3 + 0.5)) + ":";
        for (const char* name : {"a_large", "atlas", "btnback"}) {
            // Looking the names up inside the callback shows what is usable at the moment of each
            // report, not just at the end.
            if (assets.getTexture(name)) state += std::string(" ") + name;
        }
        if (seen.empty()) turnsAtFirstReport = turns;
        seen.push_back(state);
        // An exact comparison, so the last ratio has to be 1 itself and not a sum that comes
        // close.
        loaded = ratio == 1;
    });
    clock_->flush();
    EXPECT_EQ(seen, (std::vector<std::string>{"1: a_large", "2: a_large atlas",
                                              "3: a_large atlas btnback"}));
    // Reading the three files takes four turns before the large picture can
    // be taken; more came while it was decoding.
    EXPECT_GT(turnsAtFirstReport, 6);
}

// Once only the textures in use are kept, an atlas nothing shows is freed and
// made again from its picture when asked for; one that is shown stays the
// same for as long as it is.
TEST_F(AssetsTest, AnAtlasKeptOnlyInUseIsFreedAndMadeAgainOnDemand) {
    savePng(textures() / "atlas.png", 64, 32, 0xFF00FF00);
    std::ofstream(textures() / "atlas.xml") << ATLAS_XML;
    AssetManager assets(2);
    assets.enqueue("textures/2x");
    assets.loadQueue([](double) {});
    clock_->flush();

    // Weak pointers watch the region and its picture without keeping them alive; the shared
    // pointers from these calls are gone when each statement ends.
    std::weak_ptr<Texture> first = assets.getTexture("btnback");
    std::weak_ptr<Texture> firstPixels = assets.getTexture("btnback")->parent();
    assets.keepOnlyTexturesInUse();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstPixels.expired());

    // Asking for a freed region makes the atlas again, and the result is held from here on.
    TexturePtr shown = assets.getTexture("btnback");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 20);  // 40 pixels at scale 2, as before
    EXPECT_EQ(shown->uvRect(), (raster::Rect{0, 0, 40.0 / 64, 20.0 / 32}));
    // While the region is held, asking again gives the same object and no second copy. The other
    // region is cut from the same picture, which the next check sees by comparing parents.
    EXPECT_EQ(assets.getTexture("btnback"), shown);
    EXPECT_EQ(assets.getTexture("loadstart")->parent(), shown->parent());
    EXPECT_EQ(assets.getTextureNames("load"), std::vector<std::string>{"loadstart"});

    // The region is what keeps its picture alive: with the last region let go, the pixels go too,
    // without another call to the manager.
    const std::weak_ptr<Texture> pixels = shown->parent();
    shown.reset();
    EXPECT_TRUE(pixels.expired());
    ASSERT_TRUE(assets.getTexture("loadstart"));

    // Unlike the freeing above, a purge reaches a texture that is still held, and it forgets the
    // list as well, so the name no longer leads to anything.
    const TexturePtr held = assets.getTexture("btnback");
    assets.purge();
    EXPECT_TRUE(held->disposed());
    EXPECT_EQ(assets.getTexture("btnback"), nullptr);
}

// Atlases added by hand have nothing to be made again from: they stay.
TEST_F(AssetsTest, AnAtlasAddedByHandIsKeptWhateverIsInUse) {
    AssetManager assets(1);
    raster::BitmapData pixels(64, 32, true, 0xFF0000FF);
    assets.addTextureAtlas(
        "atlas", std::make_shared<TextureAtlas>(Texture::fromBitmapData(pixels), ATLAS_XML));
    // Nothing in the test holds the region, so it can only survive the next call if the manager
    // keeps it.
    const std::weak_ptr<Texture> back = assets.getTexture("btnback");
    assets.keepOnlyTexturesInUse();
    EXPECT_FALSE(back.expired());
    // The same object as before, not an equal one made anew.
    EXPECT_EQ(assets.getTexture("btnback"), back.lock());
}
