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

// Whether any file below `folder` holds `text`; false where there is no such
// folder.
inline bool folderHolds(const std::filesystem::path& folder, const std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && readFile(entry.path()).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace testing_support
