#pragma once

#include <filesystem>
#include <string>

namespace runtime {

// The application folder: assets/ beside the executable unless set otherwise
// (tests point it at the source tree's assets or at a fixture folder).
class AppFolder {
  public:
    static std::filesystem::path path();
    static void set(std::filesystem::path folder);
    // `relative` resolved inside the application folder. Absolute paths and
    // paths that climb out of the folder with ".." are refused (empty result).
    static std::filesystem::path resolve(const std::string& relative);
};

}  // namespace runtime
