#pragma once

#include <filesystem>
#include <string>

#include "runtime/DataFolder.h"
#include "runtime/LocalStore.h"
#include "support/ScratchPath.h"

namespace testing_support {

// Points the data folder at a fresh temporary folder for one test and
// forgets every opened store before and after.
class TempDataFolder {
  public:
    TempDataFolder() {
        path_ = scratchPath("quorvel-data");
        std::filesystem::remove_all(path_);
        runtime::DataFolder::set(path_);
        runtime::LocalStore::closeAll();
    }
    ~TempDataFolder() {
        runtime::LocalStore::closeAll();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // As the next run of the app would find its stores.
    void newRun() { runtime::LocalStore::closeAll(); }

  private:
    std::filesystem::path path_;
};

}  // namespace testing_support
