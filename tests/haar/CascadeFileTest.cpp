/*
 * Runs the converter tool on the installed OpenCV cascade and compares the result byte for byte
 * with the committed asset, so changing the tool or the asset alone makes the test fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestPaths.h"

namespace {

// A file that cannot be opened reads as empty text.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(CascadeFile, IsTheConverterOutputOfTheOpenCVDataFile) {
    const std::filesystem::path source =
        "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "opencv-data is not installed";
    // Found from the running test program: /build/tests/t leads to /build/tools/cascade_convert.
    const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                      "tools" / "cascade_convert";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    const auto out = std::filesystem::temp_directory_path() / "quorvel-cascade-convert.xml";
    const std::string command = tool.string() + " " + source.string() + " " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string converted = readAll(out);
    std::filesystem::remove(out);
    const std::string committed =
        readAll(testing_support::assetsDir() / "data" / "haarcascade_frontalface_default.xml");
    // Comparing inside EXPECT_TRUE keeps both whole files out of the failure message.
    EXPECT_TRUE(converted == committed) << "assets/data differs from the converter's output";
    EXPECT_NE(committed.find("Intel License Agreement"), std::string::npos);
}
