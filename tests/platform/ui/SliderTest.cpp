/*
 * Drives a Slider both by its setters and by simulated touches, and compares its value, the
 * thumb's position and the CHANGE events it sends. The fixture's listener appends the value at
 * each event to a shared list, so a test sees how often the slider reported as well as what. Touch
 * positions are worked out from values by thumbCentre, which holds for the fixture's range and
 * track size only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/Display.h"
#include "support/TestAtlas.h"
#include "ui/Slider.h"

using ui::Slider;

namespace {

class SliderTest : public ::testing::Test {
  protected:
    SliderTest() {
        atlas_ = testing_support::makeAtlas(
            {{"track", 10, 10}, {"trackDown", 10, 10}, {"thumb", 20, 20}, {"thumbDown", 20, 20}});
        slider_ =
            std::make_shared<Slider>(atlas_->getTexture("track"), atlas_->getTexture("trackDown"),
                                     atlas_->getTexture("thumb"), atlas_->getTexture("thumbDown"));
        // Strength-slider set-up: -5 to 5 in whole steps, a track 200 by 20 at
        // (0, 100), so the thumb travels 180 points, 18 per step.
        slider_->setMinimum(-5);
        // The range and step are set before the value, since setValue clamps and snaps to them.
        // The listener is added last, so none of this set-up lands in changes_.
        slider_->setMaximum(5);
        slider_->setStep(1);
        slider_->setValue(0);
        slider_->setTrackSize(200, 20);
        slider_->setY(100);
        display_.stage().addChild(slider_);
        slider_->addEventListener(
            Slider::CHANGE, [this](runtime::Event&) { changes_.push_back(slider_->value()); });
    }

    // Stage x of the thumb's centre at a value.
    double thumbCentre(double value) const { return (value + 5) * 18 + 10; }

    display::Display display_{nullptr, 320, 480};
    std::shared_ptr<display::TextureAtlas> atlas_;
    std::shared_ptr<Slider> slider_;
    std::vector<double> changes_;
};

}  // namespace

TEST_F(SliderTest, ValuesSnapToStepsBetweenTheEnds) {
    struct Case {
        const char* name;
        double minimum, maximum, step, set, expected;
    };
    // Snapping counts whole steps from the minimum: with minimum 0.5 and step 2, 3.2 is 1.35 steps
    // up, which rounds to 1 and gives 2.5. A step of 0 turns snapping off.
    for (const Case& c :
         {Case{"down to a step", -5, 5, 1, 2.4, 2}, Case{"up to a step", -5, 5, 1, 2.6, 3},
          Case{"below the minimum", -5, 5, 1, -7, -5}, Case{"above the maximum", -5, 5, 1, 9, 5},
          Case{"steps count from the minimum", 0.5, 10, 2, 3.2, 2.5},
          Case{"quarter steps", 0, 1, 0.25, 0.3, 0.25}, Case{"no step", 0, 10, 0, 3.3, 3.3}}) {
        SCOPED_TRACE(c.name);
        // The two pressed-state textures may be null.
        Slider slider(atlas_->getTexture("track"), nullptr, atlas_->getTexture("thumb"), nullptr);
        slider.setMinimum(c.minimum);
        slider.setMaximum(c.maximum);
        slider.setStep(c.step);
        slider.setValue(c.set);
        EXPECT_DOUBLE_EQ(slider.value(), c.expected);
    }
}

TEST_F(SliderTest, TheThumbStandsAtTheValue) {
    for (double v : {-5.0, 0.0, 5.0}) {
        slider_->setValue(v);
        // The thumb's x is its left edge within the slider, so it lacks the 10 points of half
        // width that thumbCentre adds.
        EXPECT_DOUBLE_EQ(slider_->thumb()->x(), (v + 5) * 18) << v;
        EXPECT_DOUBLE_EQ(slider_->thumb()->y(), 0);
    }
}

TEST_F(SliderTest, DraggingTheThumbReportsEveryStepWhileItMoves) {
    auto& touch = display_.touchProcessor();
    touch.began(0, thumbCentre(0), 110);
    EXPECT_TRUE(changes_.empty());
    // One event per new value, not per move: 4 points on is 4 / 18 of a step and still rounds to
    // 1, while the jump to 3 does not report the 2 in between.
    touch.moved(0, thumbCentre(1), 110);
    touch.moved(0, thumbCentre(1) + 4, 110);  // less than half a step further
    touch.moved(0, thumbCentre(3), 110);
    EXPECT_EQ(changes_, (std::vector<double>{1, 3}));
    // Far beyond the track the value stops at 5 and the thumb at 180; the release at the same
    // place adds no second event.
    touch.moved(0, 1000, 110);
    touch.ended(0, 1000, 110);
    EXPECT_EQ(changes_, (std::vector<double>{1, 3, 5}));
    EXPECT_DOUBLE_EQ(slider_->thumb()->x(), 180);
}

TEST_F(SliderTest, WithoutLiveDraggingTheValueChangesOnRelease) {
    slider_->setLiveDragging(false);
    auto& touch = display_.touchProcessor();
    touch.began(0, thumbCentre(0), 110);
    touch.moved(0, thumbCentre(-2), 110);
    touch.moved(0, thumbCentre(-4), 110);
    EXPECT_TRUE(changes_.empty());
    // -4 is one step from the minimum, hence 18 points.
    EXPECT_DOUBLE_EQ(slider_->thumb()->x(), 18);  // the thumb follows the finger
    touch.ended(0, thumbCentre(-4), 110);
    EXPECT_EQ(changes_, std::vector<double>{-4});
}

TEST_F(SliderTest, ATouchOnTheTrackPutsTheThumbUnderTheFinger) {
    // At value 0 the thumb covers x 90 to 110, so this tap at x = 172 falls on the bare track.
    testing_support::tap(display_, thumbCentre(4), 105);
    EXPECT_EQ(changes_, std::vector<double>{4});
    EXPECT_TRUE(slider_->track()->enabled());
}

TEST_F(SliderTest, OnlyHorizontalIsDrawn) {
    EXPECT_EQ(slider_->direction(), "horizontal");
    EXPECT_THROW(slider_->setDirection("vertical"), std::invalid_argument);
    EXPECT_THROW(slider_->setStep(-1), std::invalid_argument);
}
