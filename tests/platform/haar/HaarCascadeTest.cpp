/*
 * Feeds the cascade reader tiny documents with one stage, one stump and one rectangle, built
 * around the text under test. The first test puts a number into every real-valued field it checks
 * and expects the exact double back; the second puts malformed rectangles in and expects a
 * refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "haar/CascadeDocument.h"
#include "haar/HaarCascade.h"

namespace {

// Numbers are read as a real reader reads them, whether they are written as
// whole numbers, with a bare point, with a fraction or with an exponent.
TEST(HaarCascade, ReadsNumbersInEveryWrittenForm) {
    struct Case {
        const char* text;
        double value;
    };
    // Leading zeros do not mean octal, so "007" is 7, and "1.e1" has an exponent directly behind a
    // bare point.
    const Case cases[] = {
        {"3", 3},
        {"-1.", -1},
        {"+2.", 2},
        {"007", 7},
        {"-0", -0.0},
        {"1.e1", 10},
        {"2.5", 2.5},
        {"1e0", 1},
        {"12.0", 12},
        {"1234567890", 1234567890},
        {"-3.1511999666690826e-02", -3.1511999666690826e-02},
    };
    for (const Case& c : cases) {
        // The same text goes in as rectangle weight, stump threshold, left value and stage
        // threshold, so each of these fields is read in each form. The left value also has a blank
        // in front of it, which must not change the result.
        const std::string text =
            std::string(
                "<s><c type_id=\"opencv-haar-classifier\"><size>24 24</size><stages><_>"
                "<trees><_><_><feature><rects><_>0 0 24 24 ") +
            c.text + "</_></rects></feature><threshold>" + c.text + "</threshold><left_val> " +
            c.text + "</left_val><right_val>1</right_val></_></_></trees><stage_threshold>" +
            c.text + "</stage_threshold></_></stages></c></s>";
        haar::CascadeDocument document;
        std::string error;
        ASSERT_TRUE(document.parse(text, error)) << error;
        const auto cascade = haar::HaarCascade::read(document, error);
        ASSERT_TRUE(cascade) << c.text << ": " << error;
        EXPECT_EQ(cascade->rects()[0].weight, c.value) << c.text;
        // -0.0 equals 0.0 in a comparison, so only the sign bit shows whether "-0" kept its sign.
        EXPECT_EQ(std::signbit(cascade->rects()[0].weight), std::signbit(c.value)) << c.text;
        EXPECT_EQ(cascade->stumps()[0].threshold, c.value) << c.text;
        EXPECT_EQ(cascade->stumps()[0].leftVal, c.value) << c.text;
        EXPECT_EQ(cascade->stages()[0].threshold, c.value) << c.text;
    }
}

TEST(HaarCascade, RefusesRectangleValuesThatAreNotWhole) {
    // In turn: a width with a fraction, a width with a stray letter behind its exponent, a list of
    // three values where five belong, and a y that is negative and not whole.
    for (const char* rect : {"0 0 24.5 24 1", "0 0 2e1x 24 1", "0 0 24", "0 -0.5 24 24 1"}) {
        const std::string text =
            std::string(
                "<s><c type_id=\"opencv-haar-classifier\"><size>24 24</size><stages><_>"
                "<trees><_><_><feature><rects><_>") +
            rect +
            "</_></rects></feature><threshold>0</threshold><left_val>0</left_val>"
            "<right_val>1</right_val></_></_></trees><stage_threshold>0</stage_threshold></_>"
            "</stages></c></s>";
        haar::CascadeDocument document;
        std::string error;
        // The XML itself is well formed and has to parse, which pins the refusal below on the
        // reader.
        ASSERT_TRUE(document.parse(text, error)) << error;
        EXPECT_FALSE(haar::HaarCascade::read(document, error)) << rect;
    }
}

}  // namespace
