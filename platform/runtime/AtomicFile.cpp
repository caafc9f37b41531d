#include "runtime/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <regex>

namespace runtime {

namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

const char* const TEMPORARY_MARK = ".tmp-";

}  // namespace

bool isAtomicTemporaryName(const std::string& fileName) {
    // <target>.tmp-<pid>-<random>
    static const std::regex pattern(R"(.+\.tmp-[0-9]+-[0-9]+)");
    return std::regex_match(fileName, pattern);
}

int sweepTemporaries(const std::filesystem::path& folder,
                     const std::function<bool(const std::string&)>& isTemporary,
                     std::chrono::seconds olderThan) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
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
                         std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            if (error)
                *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    std::random_device random;
    const std::filesystem::path temp = path.string() + TEMPORARY_MARK + std::to_string(::getpid()) +
                                       "-" + std::to_string(random());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create " + temp.string());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const bool result = fail(error, "cannot write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return result;
        }
        written += std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        const bool result = fail(error, "cannot sync " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return result;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const bool result = fail(error, "cannot rename to " + path.string());
        ::unlink(temp.c_str());
        return result;
    }
    // Sync the folder so the rename itself survives a crash.
    const int dir = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".",
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace runtime
