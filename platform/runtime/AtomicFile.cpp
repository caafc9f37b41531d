/*
 * Writes files by way of a synced temporary file that is renamed into place. Both writers share
 * writeTemporary(), which makes missing folders, and differ in the last step: one replaces the
 * target, the other tries names until a free one turns up. Causes of failure travel through errno,
 * so the order of system calls matters here. The sweep collects temporaries that an interrupted
 * run left, recognizing them by name and age.
 */
#include "runtime/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <regex>

namespace runtime {

namespace {

// Returns false in every case so that callers can return its result directly. It reads errno, so
// it has to run before cleanup such as close or unlink, which may overwrite it.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// A temporary file's name: nothing a person names a file by chance.
std::string temporaryName() {
    static std::random_device random;
    // Two values of eight hex digits each make 16 characters, plus the terminating zero. The
    // finished name has to keep matching the pattern in isAtomicTemporaryName(), or the sweep
    // would pass it by.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%08x%08x", unsigned(random()), unsigned(random()));
    return ".quorvel-" + std::to_string(::getpid()) + "-" + hex + ".part";
}

// Writes `bytes` into a new temporary file in `folder`, synced to disk.
// Returns its path, or empty with the cause in `error`.
std::filesystem::path writeTemporary(const std::filesystem::path& folder, std::string_view bytes,
                                     unsigned mode, std::string* error) {
    if (!makePrivateFolders(folder, error)) return {};
    const std::filesystem::path temp = folder / temporaryName();
    // O_EXCL makes the open fail if the name is already taken, so another writer's temporary file
    // is never truncated or shared.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        fail(error, "cannot create " + temp.string());
        return {};
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // One call may take fewer bytes than asked, so the loop goes on from `written`. An
        // interrupted call wrote nothing and is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, "cannot write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return {};
        }
        written += std::size_t(n);
    }
    // The bytes must reach the disk before the caller renames the file; otherwise a crash could
    // leave the final name on incomplete contents.
    if (::fsync(fd) != 0) {
        fail(error, "cannot sync " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return {};
    }
    ::close(fd);
    return temp;
}

// Syncs the folder, so that a rename in it survives a crash.
void syncFolder(const std::filesystem::path& folder) {
    // A bare file name such as "a.txt" has an empty parent path, which stands for the current
    // folder.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Renames `from` to `to` unless `to` exists; errno EEXIST when it does.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes lead to the fallback. Any other errno is left for the caller, which
    // tells EEXIST from real failures.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

bool makePrivateFolders(const std::filesystem::path& folder, std::string* error) {
    if (folder.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // Parents come first: with only /a present, /a/b/c makes /a/b and then /a/b/c. The root is its
    // own parent, so the comparison ends the recursion there.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !makePrivateFolders(folder.parent_path(), error)) {
        return false;
    }
    // EEXIST is accepted because another process may create the folder between the check above and
    // this call.
    if (::mkdir(folder.c_str(), mode_t(PRIVATE_FOLDER_MODE)) != 0 && errno != EEXIST) {
        return fail(error, "cannot create " + folder.string());
    }
    return true;
}

bool isAtomicTemporaryName(const std::string& fileName) {
    static const std::regex pattern(R"(\.quorvel-[0-9]+-[0-9a-f]{16}\.part)");
    return std::regex_match(fileName, pattern);
}

int sweepTemporaries(const std::filesystem::path& folder,
                     const std::function<bool(const std::string&)>& isTemporary,
                     std::chrono::seconds olderThan) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    // With the default of one minute, a file changed 30 seconds ago is later than the cutoff and
    // stays.
    const auto cutoff = fs::file_time_type::clock::now() - olderThan;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError) continue;
        if (!isTemporary(it->path().filename().string())) continue;
        const auto changed = it->last_write_time(entryError);
        if (entryError || changed > cutoff) continue;
        if (fs::remove(it->path(), entryError)) ++removed;
    }
    return removed;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error, unsigned mode) {
    const std::filesystem::path folder = path.parent_path();
    const std::filesystem::path temp = writeTemporary(folder, bytes, mode, error);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const bool result = fail(error, "cannot rename to " + path.string());
        ::unlink(temp.c_str());
        return result;
    }
    syncFolder(folder);
    return true;
}

std::filesystem::path writeNewFileAtomically(const std::filesystem::path& folder,
                                             std::string_view bytes,
                                             const std::function<std::string(int)>& nameFor,
                                             int tries, std::string* error, unsigned mode) {
    const std::filesystem::path temp = writeTemporary(folder, bytes, mode, error);
    if (temp.empty()) return {};
    // The same temporary file serves every attempt, so the bytes are written once. If the first
    // two names are taken, two EEXIST results lead on to nameFor(3).
    for (int n = 1; n <= tries; ++n) {
        const std::filesystem::path target = folder / nameFor(n);
        if (renameWithoutReplacing(temp, target)) {
            syncFolder(folder);
            return target;
        }
        if (errno != EEXIST) {
            fail(error, "cannot rename to " + target.string());
            ::unlink(temp.c_str());
            return {};
        }
    }
    // Running out of names is no system error, so the message is set without errno text. With
    // `tries` below 1 the loop is skipped and this is reached at once.
    if (error) *error = "no free name in " + folder.string();
    ::unlink(temp.c_str());
    return {};
}

}  // namespace runtime
