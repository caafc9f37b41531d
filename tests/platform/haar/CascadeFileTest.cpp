/*
 * Holds the committed face cascade to the converter's output, then checks that parsing it in
 * pieces gives what parsing it in one piece gives. Each text is reduced by outcome() to one
 * string, either an error or the full tables, so that two runs compare with a plain string
 * equality. The number of pieces follows from the concurrency of the shared worker pool, which the
 * tests set before a parse and put back to 0 afterwards. The parameterised half damages or
 * decorates the text among its stages and expects the serial and split outcomes to agree there
 * too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <string>

#include "haar/CascadeDocument.h"
#include "haar/HaarCascade.h"
#include "runtime/WorkerPool.h"
#include "support/ScratchPath.h"
#include "support/TestPaths.h"

namespace {

using testing_support::readFile;

std::string committedCascade() {
    return readFile(testing_support::assetsDir() / "data" / "haarcascade_frontalface_default.xml");
}

}  // namespace

TEST(CascadeFile, IsTheConverterOutputOfTheOpenCVDataFile) {
    const std::filesystem::path source =
        "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "opencv-data is not installed";
    // The converter is found from the running test binary, two levels up: a binary at
    // build/tests/run looks for build/tools/cascade_convert. Moving either one in the build tree
    // breaks this lookup.
    const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                      "tools" / "cascade_convert";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    const auto out = testing_support::scratchPath("quorvel-cascade-convert", ".xml");
    const std::string command = tool.string() + " " + source.string() + " " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Read before the scratch file is removed on the next line; the comparison then works on
    // memory alone.
    const std::string converted = readFile(out);
    std::filesystem::remove(out);
    const std::string committed = committedCascade();
    // Compared inside EXPECT_TRUE so that a mismatch prints this short message and not two whole
    // cascade files.
    EXPECT_TRUE(converted == committed) << "assets/data differs from the converter's output";
    EXPECT_NE(committed.find("Intel License Agreement"), std::string::npos);
}

namespace {

// What a text comes to: the parse's error, the reader's, or every number of
// the tables, each exactly.
std::string outcome(const std::string& text) {
    // The prefix on a failure tells which step refused the text; the parameterised test relies on
    // "parse: " standing at the very start.
    haar::CascadeDocument document;
    std::string error;
    if (!document.parse(text, error)) return "parse: " + error;
    const auto cascade = haar::HaarCascade::read(document, error);
    if (!cascade) return "read: " + error;
    std::string tables = std::to_string(cascade->width()) + "x" + std::to_string(cascade->height());
    const auto add = [&tables](double v) {
        char number[32];
        // Hexadecimal floating point writes a double without rounding, so tables that differ in a
        // single last bit give different strings. The longest form of a finite value, such as "
        // -0x1.fffffffffffffp-1022", takes 25 characters and fits the buffer.
        std::snprintf(number, sizeof number, " %a", v);
        tables += number;
    };
    for (const auto& s : cascade->stages()) {
        for (double v : {s.threshold, double(s.firstStump), double(s.stumpCount)}) add(v);
    }
    for (const auto& s : cascade->stumps()) {
        for (double v :
             {s.threshold, s.leftVal, s.rightVal, double(s.firstRect), double(s.rectCount)}) {
            add(v);
        }
    }
    for (const auto& r : cascade->rects()) {
        for (double v : {double(r.x), double(r.y), double(r.width), double(r.height), r.weight}) {
            add(v);
        }
    }
    return tables;
}

// The outcome with the pool at one thread, which parses in one piece, and
// with the pool at `threads` (0: all cores).
std::pair<std::string, std::string> serialAndSplit(const std::string& text, unsigned threads) {
    // The setting belongs to the pool and not to this call, so the order matters: set, parse, set
    // again, parse. The final 0 keeps later tests from inheriting `threads`.
    runtime::WorkerPool::setConcurrency(1);
    std::string serial = outcome(text);
    runtime::WorkerPool::setConcurrency(threads);
    std::string split = outcome(text);
    runtime::WorkerPool::setConcurrency(0);
    return {std::move(serial), std::move(split)};
}

// Where the stage that starts after `fraction` of the text opens.
std::size_t stageStart(const std::string& text, double fraction) {
    // Four spaces directly before the tag pick out the stage level, as deeper entries are indented
    // further. Adding 1 steps over the newline, so an insertion at the result lands between two
    // stages, ahead of the indentation. With no match, npos + 1 wraps round to 0.
    return text.find("\n    <_>", std::size_t(double(text.size()) * fraction)) + 1;
}

// One edit of the committed text. `parses` tells only whether the parse itself succeeds; a text
// that parses and is then refused by the reader still counts as true.
struct Variant {
    const char* name;
    std::function<std::string(std::string)> change;
    bool parses;
};

class CascadeSplit : public testing::TestWithParam<Variant> {};

TEST(CascadeFile, ReadsTheSameTablesInPiecesAsInOne) {
    const std::string text = committedCascade();
    for (unsigned threads : {2u, 0u}) {
        const auto [serial, split] = serialAndSplit(text, threads);
        // Guards against two equal failures: an error string would match on both sides but would
        // not begin with the window size.
        EXPECT_EQ(serial.substr(0, 6), "24x24 ");
        EXPECT_TRUE(serial == split) << "threads " << threads;
    }
    // The stages do come from the pieces.
    runtime::WorkerPool::setConcurrency(4);
    haar::CascadeDocument document;
    std::string error;
    ASSERT_TRUE(document.parse(text, error)) << error;
    runtime::WorkerPool::setConcurrency(0);
    const pugi::xml_node stages = document.document().document_element().first_element_by_path(
        "haarcascade_frontalface_default/stages");
    // The 25 stages come back through elementChildren(), while the pugixml node itself is empty.
    // Code that walks first_child() on this node would therefore see no stages after a split
    // parse.
    const auto children = document.elementChildren(stages);
    EXPECT_EQ(children.size(), 25u);
    EXPECT_FALSE(stages.first_child());
}

// A text changed in the middle of its stages comes to the same outcome in
// pieces as in one, down to the error and its offset. Four threads, so that
// the text is cut on any machine.
TEST_P(CascadeSplit, ComesToTheSameOutcomeAsOnePiece) {
    const std::string text = GetParam().change(committedCascade());
    const auto [serial, split] = serialAndSplit(text, 4);
    // rfind with position 0 can match only at the start, which makes it a prefix test: the left
    // side is true when the outcome is anything but a parse error.
    EXPECT_EQ(serial.rfind("parse: ", 0) != 0, GetParam().parses) << serial.substr(0, 200);
    EXPECT_TRUE(serial == split) << serial.substr(0, 200) << "\n" << split.substr(0, 200);
}

// Each change gets its own copy of the text and may edit it in place. Searches from the middle of
// the text land inside the stages, away from its beginning. In NulInAStage the offset 7 is four
// spaces plus the three characters of "<_>", which puts the NUL just behind the opening tag. The
// count-and-character form of insert is needed, since a NUL given as a C string would insert
// nothing.
const Variant VARIANTS[] = {
    {"BrokenTagInAStage",
     [](std::string t) { return t.insert(t.find("<left_val>", t.size() / 2), "<_ a='1'b='2'/>"); },
     false},
    {"UnquotedAttributeInAStage",
     [](std::string t) { return t.insert(t.find("<left_val>", t.size() / 2), "<_ a=1>"); }, false},
    {"MismatchedEndTagInAStage",
     [](std::string t) {
         // 11 is the length of "</left_val>", so exactly the end tag is swapped and the text grows
         // by one character.
         return t.replace(t.find("</left_val>", t.size() / 2), 11, "</right_val>");
     },
     false},
    {"BrokenTagAfterStages",
     [](std::string t) { return t.insert(t.find("</stages>") + 9, "<x a='1'b/>"); }, false},
    {"UnclosedStages", [](std::string t) { return t.erase(t.find("</stages>"), 9); }, false},
    {"TruncatedInAStage", [](std::string t) { return t.substr(0, t.size() * 3 / 5); }, false},
    {"StrayEndTagBetweenStages", [](std::string t) { return t.insert(stageStart(t, 0.5), "</_>"); },
     false},
    {"CommentsBetweenStages",
     [](std::string t) {
         // The later insertion comes first, which leaves the text around the 0.3 mark untouched
         // when its position is looked up.
         t.insert(stageStart(t, 0.7), "<!-- b --><!-- c -->\n");
         return t.insert(stageStart(t, 0.3), "<!-- a -->\n");
     },
     true},
    {"TextBetweenStages", [](std::string t) { return t.insert(stageStart(t, 0.5), "x"); }, true},
    {"DocumentTypeBetweenStages",
     [](std::string t) { return t.insert(stageStart(t, 0.5), "<!DOCTYPE x>"); }, false},
    {"NulInAStage", [](std::string t) { return t.insert(stageStart(t, 0.5) + 7, 1, '\0'); }, false},
    {"NulBetweenStages", [](std::string t) { return t.insert(stageStart(t, 0.5), 1, '\0'); },
     false},
};

// The variant names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(CascadeFile, CascadeSplit, testing::ValuesIn(VARIANTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
