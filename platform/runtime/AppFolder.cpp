#include "runtime/AppFolder.h"

#include <system_error>

namespace runtime {

namespace {
std::filesystem::path& folder() {
    static std::filesystem::path value;
    return value;
}
}  // namespace

std::filesystem::path AppFolder::path() {
    if (folder().empty()) {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        folder() = (error ? std::filesystem::current_path() : exe.parent_path()) / "assets";
    }
    return folder();
}

void AppFolder::set(std::filesystem::path value) {
    folder() = std::move(value);
}

std::filesystem::path AppFolder::resolve(const std::string& relative) {
    const std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return {};
    for (const auto& part : rel.lexically_normal()) {
        if (part == "..") return {};
    }
    return path() / rel.lexically_normal();
}

}  // namespace runtime
