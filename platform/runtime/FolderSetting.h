#pragma once

#include <filesystem>
#include <functional>
#include <utility>

namespace runtime {

// A folder the program can be pointed at, with a default worked out on first
// use when nobody set one.
class FolderSetting {
  public:
    explicit FolderSetting(std::function<std::filesystem::path()> makeDefault)
        : makeDefault_(std::move(makeDefault)) {}

    const std::filesystem::path& get() {
        if (value_.empty()) value_ = makeDefault_();
        return value_;
    }
    void set(std::filesystem::path value) { value_ = std::move(value); }

  private:
    std::function<std::filesystem::path()> makeDefault_;
    std::filesystem::path value_;
};

}  // namespace runtime
