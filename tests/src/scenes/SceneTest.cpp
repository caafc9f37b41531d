/*
 * Checks where Scene and InfoScreen put their back button, background and card, and what a press
 * on Back does. The layout tests build a scene and read its public members straight away, without
 * putting it on the stage. The press tests need the scene attached to the fixture's stage first,
 * since their taps are sent by stage coordinates, and they count or record what the listeners
 * hear. The fixture supplies the stage and textures, and statics such as the app's assets and the
 * interface scale are set before the scene that reads them is built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/InfoScreen.h"
#include "scenes/Scene.h"
#include "support/SceneFixture.h"

using testing_support::SceneFixture;

namespace {

struct AnchorCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold just letters,
    // digits and underscores.
    const char* name;
    std::int32_t btPos, xpad, ypad;
    double x, y;
};

// W 320, H 480 and a 45 by 45 button; halves cut toward zero.
const AnchorCase ANCHORS[] = {
    {"topleft", Scene::TOPLEFT, 0, 0, 0, 0},
    {"topcenter", Scene::TOPCENTER, 0, 0, 137, 0},
    {"topright", Scene::TOPRIGHT, 0, 0, 275, 0},
    {"midleft", Scene::MIDLEFT, 0, 0, 0, 217},
    {"midcenter", Scene::MIDCENTER, 0, 0, 137, 217},
    {"midright_padded", Scene::MIDRIGHT, 5, 5, 280, 222},
    {"botleft", Scene::BOTLEFT, 0, 0, 0, 435},
    {"botcenter", Scene::BOTCENTER, 0, 0, 137, 435},
    {"botright", Scene::BOTRIGHT, 0, 0, 275, 435},
    {"unknown_9", 9, 5, 5, 5, 5},
    {"unknown_minus_1", -1, 5, 5, 5, 5},
    {"negative_pads", Scene::TOPLEFT, -5, -10, -5, -10},
    {"negative_fraction_toward_zero", Scene::TOPCENTER, -140, 0, -2, 0},
};

class AnchorTest : public SceneFixture, public ::testing::WithParamInterface<AnchorCase> {};

}  // namespace

// The far edge or middle is worked out from the stage minus the button, then the pad is added:
// midright_padded gives 320 - 45 + 5 = 280 across and 435 / 2 + 5 = 222.5, cut to 222, down. The
// cut comes after the pad: 137.5 - 140 = -2.5 becomes -2, where cutting first would give -3. An
// unknown anchor leaves the pads alone as the position.
TEST_P(AnchorTest, BackButtonSitsAtItsAnchorPlusPads) {
    const AnchorCase& c = GetParam();
    Scene scene(nullptr, true, std::nullopt, Scene::CLOSING, c.btPos, c.xpad, c.ypad);
    ASSERT_TRUE(scene.mBackButton);
    EXPECT_EQ(scene.mBackButton->x(), c.x);
    EXPECT_EQ(scene.mBackButton->y(), c.y);
}

INSTANTIATE_TEST_SUITE_P(Anchors, AnchorTest, ::testing::ValuesIn(ANCHORS),
                         [](const auto& info) { return std::string(info.param.name); });

class SceneTest : public SceneFixture {};

TEST_F(SceneTest, AGivenPointWinsAndKeepsItsFractions) {
    // Were the anchor used, the button would stand at (280, 440); the quarter fractions show that
    // a given point is not cut to whole numbers.
    Scene scene(nullptr, true, raster::Point{10.25, 20.75}, Scene::CLOSING, Scene::BOTRIGHT, 5, 5);
    EXPECT_EQ(scene.mBackButton->x(), 10.25);
    EXPECT_EQ(scene.mBackButton->y(), 20.75);
}

TEST_F(SceneTest, BackgroundComesFirstStretchedOverTheStageAndOpaque) {
    auto given = std::make_shared<display::Image>(App::texture("quorvel_info"));
    // The null pass expects the fallback texture, the other pass the texture of the image handed
    // in.
    for (const auto& background : {std::shared_ptr<display::Image>(), given}) {
        Scene scene(background, true);
        ASSERT_EQ(scene.numChildren(), 2);
        auto* bg = dynamic_cast<display::Image*>(scene.getChildAt(0).get());
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->texture(), App::texture(background ? "quorvel_info" : "bgpreloader"));
        EXPECT_DOUBLE_EQ(bg->width(), 320);
        EXPECT_DOUBLE_EQ(bg->height(), 480);
        EXPECT_EQ(bg->blendMode(), display::BlendMode::None);
        EXPECT_EQ(scene.getChildAt(1), scene.mBackButton);
        // The static follows the newest scene, so it must match again on the second pass.
        EXPECT_EQ(Scene::bgDef.get(), bg);
    }
    Scene bare;
    EXPECT_EQ(bare.numChildren(), 1);
    EXPECT_FALSE(bare.mBackButton);
    bare.disableBack();  // nothing to disable
    bare.enableBack();
}

TEST_F(SceneTest, MissingTexturesFailWithTheirName) {
    // An empty asset manager makes the first texture lookup in the constructor throw.
    App::setAssets(std::make_shared<display::AssetManager>(1));
    try {
        Scene scene;
        FAIL() << "built without its background";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "App::texture: no texture named \"bgpreloader\"");
    }
}

// Back releases the content, then the return event travels from the scene:
// its own handler first (with the children already gone), then its parent's.
TEST_F(SceneTest, BackReleasesTheContentBeforeTheReturnEventBubbles) {
    for (const std::string& returnEvent : {Scene::CLOSING, Scene::BACK}) {
        SCOPED_TRACE(returnEvent);
        auto root = std::make_shared<display::Sprite>();
        stage().addChild(root);
        auto scene = std::make_shared<Scene>(nullptr, true, std::nullopt, returnEvent);
        auto content = std::make_shared<display::Sprite>();
        scene->addChild(content);
        root->addChild(scene);
        std::vector<std::string> heard;
        scene->addEventListener(returnEvent, [&](runtime::Event& e) {
            // The child count is taken while the event is being heard, so "scene:0" proves the
            // release came before the event and not merely before the end of the tap.
            heard.push_back("scene:" + std::to_string(scene->numChildren()));
            EXPECT_TRUE(e.bubbles);
            EXPECT_FALSE(e.data.has_value());
        });
        root->addEventListener(returnEvent, [&](runtime::Event& e) {
            // The target stays the scene that sent the event, even when the parent hears it.
            EXPECT_EQ(e.target, scene.get());
            heard.push_back("root");
        });
        tap(20, 20);
        EXPECT_EQ(heard, (std::vector<std::string>{"scene:0", "root"}));
        EXPECT_TRUE(content->disposed());
        EXPECT_TRUE(scene->mBackButton->disposed());
        EXPECT_EQ(scene->parent(), root.get());  // still attached

        // The button acted once; more releases change nothing.
        tap(20, 20);
        scene->dispose();
        scene->dispose();
        scene->dispose();
        EXPECT_EQ(heard.size(), 2u);
        EXPECT_EQ(scene->numChildren(), 0);
        // Takes this pass's scene off the stage before the next pass taps the same point, and
        // while the locals its listeners hold by reference still exist.
        root->removeFromParent(true);
    }
}

TEST_F(SceneTest, ADisabledBackButtonIgnoresPresses) {
    auto scene = std::make_shared<Scene>(nullptr, true);
    stage().addChild(scene);
    int closings = 0;
    scene->addEventListener(Scene::CLOSING, [&](runtime::Event&) { ++closings; });
    scene->disableBack();
    EXPECT_FALSE(scene->mBackButton->enabled());
    tap(20, 20);
    EXPECT_EQ(closings, 0);
    scene->enableBack();
    // The same tap now counts once, so the earlier one missed because of the disabling, not its
    // position, and was not kept for later.
    tap(20, 20);
    EXPECT_EQ(closings, 1);
}

TEST_F(SceneTest, InformationSceneBackButtonFollowsTheInterfaceScale) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Must precede the construction below, as the positions are read right after it.
        Constants::INTERFACE_SCALE = scale;
        InfoScreen info;
        EXPECT_EQ(info.mBackButton->x(), 130);
        // Doubling the scale lifts the button by 40 points, while its x stays at 130.
        EXPECT_EQ(info.mBackButton->y(), scale == 1 ? 440 : 400);
        EXPECT_EQ(info.ONRETURN, "closing");
        EXPECT_EQ(info._bg->texture(), App::texture("quorvel_info"));
        EXPECT_EQ(info.getChildAt(0), info._bg);
        EXPECT_EQ(info._bg->blendMode(), display::BlendMode::None);
        // The text card keeps its proportions, centred across the stage and
        // in the room above Back, between the background and Back.
        ASSERT_TRUE(info._card);
        EXPECT_EQ(info.getChildAt(1), info._card);
        // Counted from the end, so Back has to be topmost however many children lie between it and
        // the card.
        EXPECT_EQ(info.getChildAt(info.numChildren() - 1), info.mBackButton);
        EXPECT_EQ(info._card->scaleX(), info._card->scaleY());
        // Half of the 320 wide stage; the card's scaled width may carry rounding, hence the
        // tolerant comparison.
        EXPECT_DOUBLE_EQ(info._card->x() + info._card->width() / 2, 160);
        EXPECT_LE(info._card->y() + info._card->height(), info.mBackButton->y());
        EXPECT_GE(info._card->y(), 0);
    }
}
