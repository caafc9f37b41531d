#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace runtime {

// Writes `bytes` to `path` so that the file is either the old one or the
// complete new one, never a part: a temporary file beside it is written,
// synced to disk and renamed over the target. Creates missing folders.
// Returns false, with the cause in `error`, when any step fails; the
// temporary file is then removed.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace runtime
