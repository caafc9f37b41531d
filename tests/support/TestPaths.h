#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Fixtures committed with the tests.
inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(QUORVEL_TEST_FIXTURES) / name;
}

// The application folder of the source tree.
inline std::filesystem::path assetsDir() {
    return std::filesystem::path(QUORVEL_ASSETS_DIR);
}

inline std::filesystem::path sourceDir() {
    return std::filesystem::path(QUORVEL_SOURCE_DIR);
}

// A whole file's bytes; empty where it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace testing_support
