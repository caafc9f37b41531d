#pragma once

#include <filesystem>

namespace runtime {

// Where the app keeps its own files (local stores, schedules, logs): the
// platform's application data folder unless set otherwise (tests use a
// temporary folder).
class DataFolder {
  public:
    static std::filesystem::path path();
    static void set(std::filesystem::path folder);
};

}  // namespace runtime
