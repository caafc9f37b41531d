/*
 * Exercises PopUpManager through a Display built without a graphics context: pop-ups are added and
 * removed by static calls, then judged by the stage's children, their coordinates and the button
 * presses that get through. The fixture puts a root sprite with one button on the stage, so a
 * child count of 1 means that pop-up and overlay have both gone. The static calls are given no
 * Display, and the tests take their pop-ups off again before they end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "display/Button.h"
#include "display/Display.h"
#include "display/DisplayEvents.h"
#include "display/Quad.h"
#include "display/Sprite.h"
#include "support/TestAtlas.h"
#include "ui/PopUpManager.h"

using ui::PopUpManager;

namespace {

class PopUpManagerTest : public ::testing::Test {
  protected:
    // The button covers 10 to 50 on both axes, so a tap at (30, 30) lands in its middle.
    PopUpManagerTest() {
        atlas_ = testing_support::makeAtlas({{"button", 40, 40}});
        button_ = std::make_shared<display::Button>(atlas_->getTexture("button"));
        button_->setPosition(10, 10);  // far from the centre
        root_->addChild(button_);
        display_.setRoot(root_);
        button_->addEventListener(display::events::TRIGGERED,
                                  [this](runtime::Event&) { ++presses_; });
    }

    display::Display display_{nullptr, 320, 480};
    std::shared_ptr<display::Sprite> root_ = std::make_shared<display::Sprite>();
    std::shared_ptr<display::TextureAtlas> atlas_;
    std::shared_ptr<display::Button> button_;
    int presses_ = 0;
};

}  // namespace

TEST_F(PopUpManagerTest, APopUpIsCentredOnTheStageAndStaysCentred) {
    auto popUp = std::make_shared<display::Quad>(100, 50);
    PopUpManager::addPopUp(popUp, false);
    EXPECT_EQ(popUp->parent(), &display_.stage());
    // (320 - 100) / 2 = 110 and (480 - 50) / 2 = 215. Resizing the stage must move the pop-up with
    // no further call to the manager: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    EXPECT_DOUBLE_EQ(popUp->x(), 110);
    EXPECT_DOUBLE_EQ(popUp->y(), 215);
    display_.stage().setSize(400, 300);
    EXPECT_DOUBLE_EQ(popUp->x(), 150);
    EXPECT_DOUBLE_EQ(popUp->y(), 125);
    PopUpManager::removePopUp(popUp.get());
}

TEST_F(PopUpManagerTest, AModalPopUpBlocksEveryTouchBeneathIt) {
    struct Case {
        const char* name;
        bool modal;
        int pressesWhileShown;
    };
    for (const Case& c : {Case{"modal", true, 0}, Case{"not modal", false, 1}}) {
        SCOPED_TRACE(c.name);
        presses_ = 0;
        auto popUp = std::make_shared<display::Quad>(100, 50);
        PopUpManager::addPopUp(popUp, c.modal);
        // The pop-up spans 110 to 210 by 215 to 265, clear of this point, so a press that fails to
        // arrive was stopped by the overlay and not by the pop-up itself.
        testing_support::tap(display_, 30, 30);
        EXPECT_EQ(presses_, c.pressesWhileShown);
        PopUpManager::removePopUp(popUp.get());
        EXPECT_FALSE(PopUpManager::isPopUp(popUp.get()));
        EXPECT_EQ(display_.stage().numChildren(), 1);  // overlay gone too
        testing_support::tap(display_, 30, 30);
        EXPECT_EQ(presses_, c.pressesWhileShown + 1);
    }
}

TEST_F(PopUpManagerTest, RemovingOneThatIsNotShownChangesNothing) {
    auto shown = std::make_shared<display::Quad>(10, 10);
    auto other = std::make_shared<display::Quad>(10, 10);
    // This quad has a parent of its own, so a removal that simply detached whatever it was given
    // would fail below.
    root_->addChild(other);
    PopUpManager::addPopUp(shown);
    const int children = display_.stage().numChildren();

    PopUpManager::removePopUp(other.get());
    PopUpManager::removePopUp(nullptr);
    EXPECT_EQ(other->parent(), root_.get());
    EXPECT_EQ(display_.stage().numChildren(), children);
    EXPECT_TRUE(PopUpManager::isPopUp(shown.get()));
    EXPECT_FALSE(PopUpManager::isPopUp(other.get()));

    PopUpManager::removePopUp(shown.get());
    PopUpManager::removePopUp(shown.get());  // a second time: no longer shown
    EXPECT_EQ(display_.stage().numChildren(), 1);
}

TEST_F(PopUpManagerTest, APopUpTakenOffByOtherMeansTakesItsOverlayAlong) {
    auto popUp = std::make_shared<display::Quad>(10, 10);
    PopUpManager::addPopUp(popUp);
    // This goes past the manager, which must still forget the pop-up and drop the overlay; the tap
    // then proves that touches reach the button again.
    popUp->removeFromParent();
    EXPECT_FALSE(PopUpManager::isPopUp(popUp.get()));
    EXPECT_EQ(display_.stage().numChildren(), 1);
    testing_support::tap(display_, 30, 30);
    EXPECT_EQ(presses_, 1);
}

TEST_F(PopUpManagerTest, TheNewestPopUpIsOnTop) {
    auto first = std::make_shared<display::Quad>(10, 10);
    auto second = std::make_shared<display::Quad>(10, 10);
    PopUpManager::addPopUp(first);
    PopUpManager::addPopUp(second);
    auto& stage = display_.stage();
    EXPECT_GT(stage.getChildIndex(second.get()), stage.getChildIndex(first.get()));
    // Adding a pop-up that is already shown raises it to the last child index, above every
    // overlay.
    PopUpManager::addPopUp(first);  // shown anew
    EXPECT_EQ(stage.getChildIndex(first.get()), stage.numChildren() - 1);
    PopUpManager::removePopUp(first.get());
    PopUpManager::removePopUp(second.get());
    EXPECT_EQ(stage.numChildren(), 1);
}
