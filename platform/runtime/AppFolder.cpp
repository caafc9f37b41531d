/*
 * Keeps the application folder's location in one function-local setting that path(), set() and
 * resolve() share.
 */
#include "runtime/AppFolder.h"

#include "runtime/FolderSetting.h"

#include <system_error>

namespace runtime {

namespace {
// assets/ beside the executable.
FolderSetting& folder() {
    static FolderSetting setting([] {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        return (error ? std::filesystem::current_path() : exe.parent_path()) / "assets";
    });
    return setting;
}
}  // namespace

std::filesystem::path AppFolder::path() {
    return folder().get();
}

void AppFolder::set(std::filesystem::path value) {
    folder().set(std::move(value));
}

std::filesystem::path AppFolder::resolve(const std::string& relative) {
    const std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return {};
    // Normalizing first folds inner steps away: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    for (const auto& part : rel.lexically_normal()) {
        if (part == "..") return {};
    }
    return path() / rel.lexically_normal();
}

}  // namespace runtime
