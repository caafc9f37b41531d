#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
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

// True for the names writeFileAtomically gives its temporary files.
bool isAtomicTemporaryName(const std::string& fileName);

// Removes the files directly inside `folder` whose names `isTemporary`
// accepts and that were last changed more than `olderThan` ago: what a
// process killed in the middle of a write left behind. A write still under
// way, here or in another process, is younger and stays. Nothing else in the
// folder is touched; errors are ignored. Returns how many files went.
int sweepTemporaries(const std::filesystem::path& folder,
                     const std::function<bool(const std::string&)>& isTemporary,
                     std::chrono::seconds olderThan = std::chrono::minutes(1));

}  // namespace runtime
