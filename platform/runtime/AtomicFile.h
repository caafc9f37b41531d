#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// Permissions of the app's own files and folders: the user's alone, as they
// hold the user's settings, mail account and drafts.
constexpr unsigned PRIVATE_FILE_MODE = 0600;
constexpr unsigned PRIVATE_FOLDER_MODE = 0700;

// Creates `folder` and the folders above it that are missing, each with
// PRIVATE_FOLDER_MODE; folders already there keep theirs. False, with the
// cause in `error`, when one cannot be made.
bool makePrivateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

// Writes `bytes` to `path` so that the file is either the old one or the
// complete new one, never a part: a temporary file beside it is written,
// synced to disk and renamed over the target, and the folder is synced so
// that the rename lasts. The new file gets `mode` (less the umask); missing
// folders are made private. Returns false, with the cause in `error`, when
// any step fails; the temporary file is then removed.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr, unsigned mode = PRIVATE_FILE_MODE);

// The same for a file that must not replace another: written in `folder`
// under the first of the names `nameFor(1)`, `nameFor(2)`, ... up to
// `nameFor(tries)` that no file holds yet. Returns the file's path, or empty
// with the cause in `error`.
std::filesystem::path writeNewFileAtomically(const std::filesystem::path& folder,
                                             std::string_view bytes,
                                             const std::function<std::string(int)>& nameFor,
                                             int tries, std::string* error = nullptr,
                                             unsigned mode = PRIVATE_FILE_MODE);

// True for the names the two writers above give their temporary files
// (".quorvel-<pid>-<16 hex digits>.part"), and for no name a person would
// choose by chance.
bool isAtomicTemporaryName(const std::string& fileName);

// Removes the files directly inside `folder` whose names `isTemporary`
// accepts and that were last changed more than `olderThan` ago: what a
// process killed in the middle of a write left behind. A write still under
// way, here or in another process, is younger and stays. Nothing else in the
// folder is touched; errors are ignored. Returns how many files went.
int sweepTemporaries(
    const std::filesystem::path& folder,
    const std::function<bool(const std::string&)>& isTemporary = isAtomicTemporaryName,
    std::chrono::seconds olderThan = std::chrono::minutes(1));

}  // namespace runtime
