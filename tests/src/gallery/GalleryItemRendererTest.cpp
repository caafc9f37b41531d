/*
 * Checks how the gallery strip's items load, size, fade in and replace their thumbnails, using
 * pictures served by the fixture's local server. A test shows a list of photos, pumps until the
 * thumbnails have settled and then reads the renderers, moving display time by hand where a fade
 * matters. Measured sizes go into a static cache keyed by list index, which outlives a single
 * picker, so a test of the default width depends on nothing being remembered for its indices.
 */
#include <gtest/gtest.h>

#include "support/GalleryFixture.h"
#include "support/ScratchPath.h"

using testing_support::GalleryFixture;

namespace {

class GalleryItemRendererTest : public GalleryFixture {
  protected:
    // The cast is unchecked: it relies on the list being made of GalleryItemRenderers and on the
    // index having a renderer.
    GalleryItemRenderer& renderer(int index) {
        return static_cast<GalleryItemRenderer&>(*scene_->list->itemRendererAt(index));
    }
    // Waits until the first count items have an image that is no longer loading. A failed load
    // counts as settled too, so a test that needs a picture has to check for it separately.
    bool thumbnailsSettled(int count) {
        return pump([this, count] {
            for (int i = 0; i < count; ++i) {
                const auto& image = renderer(i).image();
                if (!image || image->isLoading()) return false;
            }
            return true;
        });
    }
};

}  // namespace

TEST_F(GalleryItemRendererTest, ItemsAreAsWideAsTheirThumbnailsAndAsHighAsTheStrip) {
    show({photo(picture(20, 20), thumb(80)), photo(picture(20, 20), thumb(130))});
    // Before the thumbnails arrive: the default width.
    EXPECT_DOUBLE_EQ(renderer(0).itemWidth(), GalleryItemRenderer::DEFAULT_WIDTH);
    EXPECT_DOUBLE_EQ(renderer(1).itemWidth(), GalleryItemRenderer::DEFAULT_WIDTH);
    ASSERT_TRUE(thumbnailsSettled(2));
    EXPECT_DOUBLE_EQ(renderer(0).itemWidth(), 80);
    EXPECT_DOUBLE_EQ(renderer(1).itemWidth(), 130);
    // The second item started out beside a neighbour of default width, so its x shows that the
    // list is laid out again once the first is measured.
    EXPECT_DOUBLE_EQ(renderer(1).x(), 80);
    // The height is the strip's and not the thumbnail's, which is 60 as the cached bounds show.
    EXPECT_DOUBLE_EQ(renderer(0).itemHeight(), 120);
    EXPECT_DOUBLE_EQ(GalleryItemRenderer::CACHED_BOUNDS.at(1).width, 130);
    EXPECT_DOUBLE_EQ(GalleryItemRenderer::CACHED_BOUNDS.at(1).height, 60);
}

TEST_F(GalleryItemRendererTest, AThumbnailFadesInOverAQuarterSecond) {
    show({photo(picture(20, 20), thumb(80))});
    ASSERT_TRUE(thumbnailsSettled(1));
    const auto& image = *renderer(0).image();
    EXPECT_TRUE(image.visible());
    // Still fully transparent, because waiting for the load does not move the display time that
    // drives the fade.
    EXPECT_DOUBLE_EQ(image.alpha(), 0);
    EXPECT_TRUE(renderer(0).isFading());
    display_->advanceTime(0.125);
    // Halfway through, a linear fade would stand at exactly 0.5, so this expects one that is
    // faster at the start.
    EXPECT_GT(image.alpha(), 0.5);
    display_->advanceTime(0.125);
    EXPECT_DOUBLE_EQ(image.alpha(), 1);
    EXPECT_FALSE(renderer(0).isFading());
}

TEST_F(GalleryItemRendererTest, WidthsAreRememberedByListIndexForTheWholeRun) {
    show({photo(picture(20, 20), thumb(70)), photo(picture(20, 20), thumb(90))});
    ASSERT_TRUE(thumbnailsSettled(2));
    // Ends the first picker completely, so that the cache is the one thing that can carry 70 and
    // 90 over to the next.
    scene_->dispose();
    stage().removeChildren(0, -1);

    // A later picker whose thumbnails cannot be loaded: the widths measured
    // at the same indices stand, and an index never measured gets 100.
    show({photo(picture(20, 20), server_->url("/none.png")),
          photo(picture(20, 20), server_->url("/broken.png")),
          photo(picture(20, 20), server_->url("/none.png"))});
    EXPECT_DOUBLE_EQ(renderer(0).itemWidth(), 70);
    EXPECT_DOUBLE_EQ(renderer(1).itemWidth(), 90);
    // The widths are checked before and after the loads fail, since a failure must not reset a
    // remembered width to the default.
    ASSERT_TRUE(thumbnailsSettled(3));
    EXPECT_DOUBLE_EQ(renderer(0).itemWidth(), 70);
    EXPECT_DOUBLE_EQ(renderer(1).itemWidth(), 90);
    EXPECT_DOUBLE_EQ(renderer(2).itemWidth(), GalleryItemRenderer::DEFAULT_WIDTH);
    EXPECT_FALSE(renderer(1).image()->visible());
}

TEST_F(GalleryItemRendererTest, AThumbnailFromAFileIsRefused) {
    // The file holds a valid 50 by 50 PNG, so a failure comes from its being a local path and not
    // from its content. Had it loaded, the item would be 50 wide.
    const std::string file = testing_support::scratchPath("quorvel-thumb", ".png").string();
    testing_support::writeFile(file,
                               testing_support::encode(testing_support::quadrants(50, 50), "PNG"));
    show({photo(picture(20, 20), file)});
    ASSERT_TRUE(thumbnailsSettled(1));
    EXPECT_FALSE(renderer(0).image()->isLoaded());
    EXPECT_DOUBLE_EQ(renderer(0).itemWidth(), GalleryItemRenderer::DEFAULT_WIDTH);
    std::filesystem::remove(file);
}

TEST_F(GalleryItemRendererTest, ANewItemRestartsTheThumbnailAndFinishesTheFade) {
    show({photo(picture(20, 20), thumb(80))});
    ASSERT_TRUE(thumbnailsSettled(1));
    ASSERT_TRUE(renderer(0).isFading());
    // Changes the item in the middle of a fade. The old fade must end at once and the old picture
    // be hidden, or it would show under the new item's data until the next one arrives.
    renderer(0).setData(GalleryItem("t", picture(20, 20), thumb(40)));
    EXPECT_FALSE(renderer(0).isFading());
    EXPECT_FALSE(renderer(0).image()->visible());
    // This waits for the new thumbnail only because the renderer counts as loading again right
    // after setData.
    ASSERT_TRUE(thumbnailsSettled(1));
    EXPECT_DOUBLE_EQ(renderer(0).itemWidth(), 40);
    // The cache follows the latest measurement at an index, so 40 replaces 80.
    EXPECT_DOUBLE_EQ(GalleryItemRenderer::CACHED_BOUNDS.at(0).width, 40);
}

// The four values all differ, so swapped arguments would show. In the gallery item the caption
// becomes the title, the big address the url and the small one the thumbnail.
TEST(UserPhoto, KeepsWhatItWasMadeWith) {
    const UserPhoto p("12", "https://a/big.jpg", "https://a/small.jpg", "at sea");
    EXPECT_EQ(p.pid(), "12");
    EXPECT_EQ(p.src_big(), "https://a/big.jpg");
    EXPECT_EQ(p.src_small(), "https://a/small.jpg");
    EXPECT_EQ(p.caption(), "at sea");
    const GalleryItem item(p.caption(), p.src_big(), p.src_small());
    EXPECT_EQ(item.title, "at sea");
    EXPECT_EQ(item.url, "https://a/big.jpg");
    EXPECT_EQ(item.thumbURL, "https://a/small.jpg");
}

// A thumbnail that is not a picture, or an entry without one, leaves a
// placeholder in the item; the renderer handed a loadable thumbnail next
// shows that instead.
TEST_F(GalleryItemRendererTest, AMissingThumbnailLeavesAPlaceholder) {
    // Three ways to have no picture: data that does not decode, an address that yields nothing,
    // and an entry with no thumbnail address. The last must still own an image object, or the wait
    // below would not succeed.
    show({photo(picture(20, 20), server_->url("/broken.png")),
          photo(picture(20, 20), server_->url("/none.png")),
          UserPhoto("3", picture(20, 20), "", "")});
    ASSERT_TRUE(thumbnailsSettled(3));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GalleryItemRenderer& r = renderer(i);
        ASSERT_TRUE(r.placeholder());
        EXPECT_TRUE(r.placeholder()->visible());
        EXPECT_FALSE(r.image()->visible());
        // Fitted into the item (100 by 120), centred.
        EXPECT_DOUBLE_EQ(r.placeholder()->x(), 0);
        EXPECT_DOUBLE_EQ(r.placeholder()->y(), 0);
    }

    scene_->list->setDataProvider({GalleryItem("", picture(20, 20), thumb(90))});
    ASSERT_TRUE(thumbnailsSettled(1));
    EXPECT_TRUE(renderer(0).image()->visible());
    // Accepts either no placeholder or a hidden one, so the test does not depend on whether the
    // list reuses its renderer.
    EXPECT_FALSE(renderer(0).placeholder() && renderer(0).placeholder()->visible());
}
