#pragma once

#include <filesystem>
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

}  // namespace testing_support
