// A local store's file as the next run finds it, whatever it holds: opened,
// read, changed and written back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/DataFolder.h"
#include "runtime/LocalStore.h"

// Each input becomes the store's file, and the launch count is then raised and flushed over
// whatever was read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process; the process id in the name keeps parallel jobs out of each other's
    // file.
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("quorvel-fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        runtime::DataFolder::set(dir);
        return dir;
    }();
    std::ofstream(folder / "quorvelfbapp.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    runtime::LocalStore::closeAll();
    const auto store = runtime::LocalStore::getLocal("quorvelfbapp");
    auto& values = store->data();
    // count() gives 0 or 1, so this stores 1.0 or 2.0 whatever the file held there.
    values["nlaunch"] = runtime::Value(values.count("nlaunch") + 1.0);
    store->flush();
    return 0;
}
