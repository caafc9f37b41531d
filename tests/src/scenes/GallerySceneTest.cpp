/*
 * Drives a gallery scene with real taps, drags and picture loads against a local HTTP server, and
 * checks what it shows, asks for and lets go. Most tests open the scene through the fixture's
 * show(), wait for the first preview, act on the strip and then read the scene's public parts and
 * the server's request log. Two clocks matter: pump and settle let network work happen, while
 * display_->advanceTime moves the fade. Pictures marked slow take SLOW_MS, so a test can change
 * the choice or close the scene during a load and then wait past that time to see that no late
 * result arrives.
 */
#include <gtest/gtest.h>

#include <optional>

#include "runtime/NativeApplication.h"
#include "support/GalleryFixture.h"

using testing_support::GalleryFixture;
using testing_support::LocalHttpServer;

namespace {

class GallerySceneTest : public GalleryFixture {};

}  // namespace

TEST_F(GallerySceneTest, AnEmptyListLoadsNothingAndBackStillReturns) {
    int closings = 0;
    // Registered on the stage before the scene is opened, so the count of one at the end shows
    // that the closing event travels up from the scene.
    stage().addEventListener(Scene::CLOSING, [&](runtime::Event&) { ++closings; });
    GalleryScene& scene = show({});
    settle(200);
    EXPECT_TRUE(scene.list->dataProvider().empty());
    EXPECT_EQ(scene.message->text(), "");
    EXPECT_FALSE(scene.mSelectButton->enabled());
    EXPECT_FALSE(scene.selectedImage);
    EXPECT_TRUE(server_->requests().empty());
    // The select button has to be the last child; a child added after it would be drawn over it
    // and could take its touches.
    EXPECT_EQ(scene.mSelectButton.get(), scene.getChildAt(scene.numChildren() - 1).get());

    tap(20, 420);  // the back button at (0, 400)
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(scene.numChildren(), 0);
}

TEST_F(GallerySceneTest, TheStripStartsAtTheMarginAndFollowsTheStage) {
    GalleryScene& scene = show({photo(picture(200, 150))});
    EXPECT_DOUBLE_EQ(scene.list->x(), 45);
    EXPECT_DOUBLE_EQ(scene.list->y(), 360);
    // The strip runs from the margin to the right edge, 320 - 45 = 275, and its 120 points of
    // height end at the stage bottom, 360 + 120 = 480.
    EXPECT_DOUBLE_EQ(scene.list->listWidth(), 275);
    EXPECT_DOUBLE_EQ(scene.list->listHeight(), 120);
    // The select button: centred, 110 points above the bottom.
    EXPECT_DOUBLE_EQ(scene.mSelectButton->x(), 130);
    EXPECT_DOUBLE_EQ(scene.mSelectButton->y(), 480 - 110 - 30);

    // The wider stage leaves 400 - 45 = 355 points, and the strip must have them at once, with no
    // frame or wait in between.
    stage().setSize(400, 480);
    EXPECT_DOUBLE_EQ(scene.list->listWidth(), 355);
    scene.dispose();
    // No longer following the stage.
    stage().setSize(320, 480);
    // This holds only while nothing else in the test listens for RESIZE on the stage. A listener
    // left behind would call into a disposed scene at the next resize.
    EXPECT_FALSE(stage().hasEventListener(display::events::RESIZE));
}

namespace {

// A source picture's size in pixels with the scale and top-left corner its preview must get on the
// 320 by 480 stage.
struct Placement {
    const char* name;
    int width, height;
    double scale, x, y;
};

class PreviewPlacement : public GalleryFixture, public ::testing::WithParamInterface<Placement> {};

}  // namespace

TEST_P(PreviewPlacement, IsNeverEnlargedAndCentredAboveTheStrip) {
    const Placement& p = GetParam();
    GalleryScene& scene = show({photo(picture(p.width, p.height))});
    // Checked straight after opening, before the test waits for the network: the scene must
    // announce the load and refuse a selection until a picture is there.
    EXPECT_EQ(scene.message->text(), GalleryScene::LOADING_TEXT);
    EXPECT_FALSE(scene.mSelectButton->enabled());
    // An ASSERT, because the next line dereferences selectedImage, which is empty until a first
    // preview has loaded.
    ASSERT_TRUE(previewShown());
    const auto& image = *scene.selectedImage;
    EXPECT_NEAR(image.scale(), p.scale, 1e-9);
    EXPECT_NEAR(image.x(), p.x, 1e-9);
    EXPECT_NEAR(image.y(), p.y, 1e-9);
    EXPECT_NEAR(image.width(), p.width * p.scale, 1e-9);
    EXPECT_EQ(scene.message->text(), "");
    // Directly above the background, below the back button.
    EXPECT_EQ(scene.getChildIndex(&image), 1);
    EXPECT_EQ(scene.getChildIndex(scene.mBackButton.get()), 2);

    // It fades in over half a second.
    EXPECT_DOUBLE_EQ(image.alpha(), 0);
    display_->advanceTime(0.25);
    // Past one half after half the time: the fade starts fast and slows down. A linear fade would
    // stand at exactly 0.5 and fail here.
    EXPECT_GT(image.alpha(), 0.5);
    EXPECT_LT(image.alpha(), 1);
    display_->advanceTime(0.25);
    EXPECT_DOUBLE_EQ(image.alpha(), 1);
    EXPECT_FALSE(scene.isFading());
}

// The large picture is limited by width: 320 / 1000 = 0.32, which makes it 320 by 240. The small
// one would fit enlarged but keeps scale 1 and gets x = (320 - 200) / 2 = 60. Both have their
// centre at y 155: 35 + 240 / 2 and 80 + 150 / 2.
INSTANTIATE_TEST_SUITE_P(Stage320x480, PreviewPlacement,
                         ::testing::Values(Placement{"Large", 1000, 750, 0.32, 0, 35},
                                           Placement{"Small", 200, 150, 1, 60, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GallerySceneTest, ASecondChoiceWhileTheFirstLoadsShowsOnlyTheSecond) {
    GalleryScene& scene = show({photo(picture(300, 200, true)), photo(picture(200, 150))});
    // Three requests on the server mean that loading is well under way before the choice changes;
    // without the wait the first picture might not have been asked for at all.
    ASSERT_TRUE(pump([&] { return server_->requests().size() >= 3; }));
    scene.list->setSelectedIndex(1);
    ASSERT_TRUE(previewShown());
    EXPECT_EQ(scene.currentItem, 1);
    // Long after the slow picture would have come.
    settle(SLOW_MS + 300);
    // The width tells the pictures apart: 200 is the second one, 300 would be the slow first one
    // arriving late and replacing it.
    EXPECT_EQ(scene.selectedImage->texture()->width(), 200);
    EXPECT_EQ(scene.currentItem, 1);
    EXPECT_TRUE(scene.mSelectButton->enabled());
}

TEST_F(GallerySceneTest, TouchingTheSelectedThumbnailDoesNothing) {
    const std::string big = picture(200, 150);
    GalleryScene& scene = show({photo(big), photo(picture(100, 50))});
    ASSERT_TRUE(previewShown());
    tapThumbnail(0);
    settle(200);
    // The single request is the one made at opening, when item 0 is already selected. A tap that
    // restarted the load would add a second request and bring back the loading text.
    EXPECT_EQ(server_->requestsTo("/big/200x150.png").size(), 1u);
    EXPECT_EQ(scene.list->selectedIndex(), 0);
    EXPECT_TRUE(scene.mSelectButton->enabled());
    EXPECT_EQ(scene.message->text(), "");
}

TEST_F(GallerySceneTest, ADragLiftedOnAThumbnailSelectsNothing) {
    std::vector<UserPhoto> photos;
    for (int i = 0; i < 6; ++i) photos.push_back(photo(picture(200, 150), thumb(100)));
    GalleryScene& scene = show(photos);
    ASSERT_TRUE(previewShown());
    // Six of these thumbnails are wider than the 275-point strip. Without this check the drag
    // could pass on a strip that has nowhere to scroll.
    ASSERT_TRUE(scene.list->isScrollable());
    // The finger moves left from x 300 to x 150 at y 420, inside the strip, and is lifted over a
    // thumbnail. The lift must count as the end of a scroll and not as a tap.
    drag(300, 150, 420);
    EXPECT_GT(scene.list->horizontalScrollPosition(), 0);
    EXPECT_EQ(scene.list->selectedIndex(), 0);
    EXPECT_EQ(scene.currentItem, 0);
    EXPECT_TRUE(scene.mSelectButton->enabled());
}

TEST_F(GallerySceneTest, SelectAfterTheThirdThumbnailSendsTwo) {
    std::vector<UserPhoto> photos;
    for (int i = 0; i < 3; ++i) photos.push_back(photo(picture(200, 150), thumb(60)));
    GalleryScene& scene = show(photos);
    std::vector<int> selected;
    int bubbled = 0;
    // The default of -1 keeps an event without an int from passing as an index.
    scene.addEventListener(GalleryScene::PHOTO_SELECTED,
                           [&](runtime::Event& e) { selected.push_back(e.dataAs<int>(-1)); });
    stage().addEventListener(GalleryScene::PHOTO_SELECTED, [&](runtime::Event&) { ++bubbled; });
    ASSERT_TRUE(previewShown());
    tapThumbnail(2);
    EXPECT_FALSE(scene.mSelectButton->enabled());
    // Waits again because the tap disabled the select button; it takes a press only once the new
    // preview has loaded.
    ASSERT_TRUE(previewShown());
    tapSelect();
    // Indices count from zero, so the third thumbnail is 2. Comparing the whole list also proves
    // that the event came once.
    EXPECT_EQ(selected, std::vector<int>{2});
    // The event is for listeners on the scene itself and must not reach the stage.
    EXPECT_EQ(bubbled, 0);
}

namespace {

struct FailureCase {
    const char* name;
    std::string location;  // SERVER stands for the test server's address
};

class PreviewFailure : public GalleryFixture, public ::testing::WithParamInterface<FailureCase> {};

}  // namespace

TEST_P(PreviewFailure, ShowsTheErrorUntilAnotherPictureLoads) {
    std::string location = GetParam().location;
    // The server's address is known only once the fixture runs, while the parameters are built
    // earlier, so it is filled in here. The 6 is the length of the placeholder; locations without
    // it stay as they are.
    if (auto at = location.find("SERVER"); at != std::string::npos)
        location.replace(at, 6, server_->url(""));
    GalleryScene& scene = show({photo(location), photo(picture(200, 150))});
    ASSERT_TRUE(messageIs(GalleryScene::ERROR_TEXT));
    EXPECT_FALSE(scene.mSelectButton->enabled());
    EXPECT_FALSE(scene.selectedImage);
    // Set in one line of the listed fonts' first present one, centred over
    // the whole area above the strip.
    EXPECT_GT(scene.message->width(), 60);
    EXPECT_LT(scene.message->height(), 40);
    EXPECT_NEAR(scene.message->x() + scene.message->width() / 2, 160, 1);
    // The message is centred at 180, half of the 360 points above the strip, and not at the
    // preview's centre of 155.
    EXPECT_NEAR(scene.message->y() + scene.message->height() / 2, 180, 1);

    scene.list->setSelectedIndex(1);
    ASSERT_TRUE(previewShown());
    EXPECT_EQ(scene.message->text(), "");
    EXPECT_TRUE(scene.selectedImage->visible());
}

// The rows share one expected result: a location that is refused and a download that fails look
// the same to the user, and neither blocks the next choice.
INSTANTIATE_TEST_SUITE_P(
    Picker, PreviewFailure,
    ::testing::Values(FailureCase{"Broken", "SERVER/broken.png"},
                      FailureCase{"Missing", "SERVER/missing.png"},
                      FailureCase{"PlainHttpElsewhere", "http://192.0.2.1/photo.png"},
                      FailureCase{"AFile", "/etc/hosts"},
                      FailureCase{"AFileAddress", "file:///etc/hosts"}, FailureCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GallerySceneTest, ANewSelectionHidesThePreviewAndTheFailedOneKeepsItHidden) {
    GalleryScene& scene = show({photo(picture(200, 150)), photo(server_->url("/broken.png"))});
    ASSERT_TRUE(previewShown());
    tapThumbnail(1);
    // After one successful load selectedImage stays set, so the test asks for its visibility. In a
    // scene whose first load fails the pointer itself is empty.
    EXPECT_FALSE(scene.selectedImage->visible());
    EXPECT_EQ(scene.message->text(), GalleryScene::LOADING_TEXT);
    ASSERT_TRUE(messageIs(GalleryScene::ERROR_TEXT));
    EXPECT_FALSE(scene.selectedImage->visible());
    EXPECT_FALSE(scene.mSelectButton->enabled());
}

TEST_F(GallerySceneTest, BackStopsTheLoadAndReleasesTheScene) {
    int closings = 0;
    // Built by hand instead of through show(), so that the listener is in place before the scene
    // reaches the stage and starts loading.
    scene_ = std::make_shared<GalleryScene>(std::vector{photo(picture(200, 150, true))}, 45);
    scene_->addEventListener(Scene::CLOSING, [&](runtime::Event&) { ++closings; });
    stage().addChild(scene_);
    // Back must interrupt a running load, so the test first makes sure that the slow picture has
    // been asked for.
    ASSERT_TRUE(pump([&] { return server_->requestsTo("/slow/200x150.png").size() == 1u; }));
    const int gcBefore = runtime::NativeApplication::instance().garbageCollectionRequests();
    tap(20, 420);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(scene_->numChildren(), 0);
    EXPECT_GT(runtime::NativeApplication::instance().garbageCollectionRequests(), gcBefore);
    EXPECT_FALSE(stage().hasEventListener(display::events::RESIZE));
    settle(SLOW_MS + 300);
    EXPECT_FALSE(scene_->selectedImage);
    // App releases it again when it takes it off the stage.
    scene_->dispose();
    scene_->dispose();
}

TEST_F(GallerySceneTest, DisposedAfterSelectTheLoadStops) {
    GalleryScene& scene = show({photo(picture(200, 150)), photo(picture(300, 200, true))});
    ASSERT_TRUE(previewShown());
    scene.list->setSelectedIndex(1);
    scene.dispose();
    settle(SLOW_MS + 300);
    EXPECT_EQ(scene.numChildren(), 0);
    // The scene keeps its pointer to the image after dispose, but the texture behind it must be
    // freed.
    EXPECT_TRUE(scene.selectedImage->texture()->disposed());
}

// Ten thousand photos: the strip holds renderers for what is in view and a
// little beyond, and hands them on while it scrolls, so only the thumbnails
// near the view are asked for and only those are held; the preview is asked
// for first, once, and shows.
TEST_F(GallerySceneTest, AStripOfThousandsAsksForThePreviewFirstAndThumbnailsNearTheView) {
    constexpr int COUNT = 10000;
    const std::string thumbnail =
        testing_support::encode(testing_support::quadrants(80, 60), "PNG");
    std::vector<UserPhoto> photos;
    photos.reserve(COUNT);
    const std::string big = picture(200, 150);
    for (int i = 0; i < COUNT; ++i) {
        const std::string path = "/t/" + std::to_string(i) + ".png";
        server_->set(path, LocalHttpServer::Response::of(thumbnail));
        // Every photo shares one big picture, so a single count on that path shows whether the
        // preview was asked for more than once.
        photos.push_back(UserPhoto(std::to_string(i), big, server_->url(path), "caption"));
    }
    GalleryScene& scene = show(std::move(photos));
    ASSERT_TRUE(previewShown());
    EXPECT_EQ(scene.message->text(), "");
    ASSERT_FALSE(server_->requests().empty());
    EXPECT_EQ(server_->requests().front().path, "/big/200x150.png");
    EXPECT_EQ(static_cast<int>(server_->requestsTo("/big/200x150.png").size()), 1);

    const auto thumbnailRequests = [this] {
        int n = 0;
        // rfind with position 0 matches only at the start of the path, and the comparison adds 0
        // or 1 to the count.
        for (const auto& request : server_->requests()) n += request.path.rfind("/t/", 0) == 0;
        return n;
    };
    // 80-point thumbnails in a 275-point strip: four in view, a few beyond.
    settle(300);
    const std::size_t renderers = scene.list->rendererCount();
    EXPECT_GE(renderers, 4u);
    EXPECT_LE(renderers, 12u);
    // One request for each renderer: a thumbnail is asked for when a renderer takes its item, not
    // when the list gets its data.
    EXPECT_EQ(thumbnailRequests(), static_cast<int>(renderers));

    // Far along the strip: the same renderers show the items there.
    scene.list->setHorizontalScrollPosition(80.0 * 5000);
    settle(300);
    EXPECT_LE(scene.list->rendererCount(), 2 * renderers);
    EXPECT_EQ(scene.list->itemRendererAt(0), nullptr);
    int far = -1;
    for (int i = 0; i < COUNT && far < 0; ++i) {
        const ui::ListItemRenderer* r = scene.list->itemRendererAt(i);
        // Takes the lowest index with a visible renderer. Items out of view give null, and a spare
        // renderer may exist but be hidden.
        if (r && r->visible()) far = i;
    }
    // The jump is 400000 points, item 5000 at exactly 80 points each. The low bound leaves room
    // for spacing between items, which lowers the index.
    ASSERT_GT(far, 3000);
    const ui::ListItemRenderer* shown = scene.list->itemRendererAt(far);
    const std::string path = "/t/" + std::to_string(far) + ".png";
    EXPECT_EQ(std::any_cast<const GalleryItem&>(shown->data()).thumbURL, server_->url(path));
    EXPECT_GE(static_cast<int>(server_->requestsTo(path).size()), 1);
    EXPECT_LE(thumbnailRequests(), 3 * static_cast<int>(renderers));
    // A thumbnail is held only by a renderer showing one.
    int loaded = 0;
    for (int i = far - 20; i < far + 20; ++i) {
        const auto* r = static_cast<const GalleryItemRenderer*>(scene.list->itemRendererAt(i));
        // The cast keeps a null pointer null, so r is tested before its image, and the image
        // before its state.
        if (r && r->image() && r->image()->isLoaded()) ++loaded;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LE(loaded, static_cast<int>(scene.list->rendererCount()));

    // A tap there previews that photo.
    tapThumbnail(far + 1);
    EXPECT_EQ(scene.currentItem, far + 1);
}
