#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A path under the system's temporary folder that no other process and no
// other call of this one uses: the suites of two checkouts may run side by
// side on one machine, and one suite's tests may share a fixture.
inline std::filesystem::path scratchPath(const std::string& stem,
                                         const std::string& extension = {}) {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + extension);
}

}  // namespace testing_support
