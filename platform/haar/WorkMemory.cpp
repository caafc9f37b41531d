#include "haar/WorkMemory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace haar {

namespace {

constexpr std::size_t HUGE_PAGE = 2u << 20;

// Huge pages and prefaulting are Linux's; elsewhere, and on kernels without
// them, the pages come on first touch.
void adviseHugePages([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(bytes, size, MADV_HUGEPAGE);
#endif
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    madvise(bytes, size, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

void WorkMemory::Free::operator()(std::uint8_t* bytes) const {
    std::free(bytes);
}

// Left uninitialised: every plane is written before it is read, and zeroing
// megabytes that are overwritten at once costs as much as a scan step. Blocks
// of several megabytes are aligned to and marked for huge pages, which saves
// the search most of its page faults. The kernel clears each huge page on
// its first touch; asking for all of them in one call up front costs less
// than the faults scattered over the planes' first writes. Where the kernel
// cannot do that, the pages come on first touch as before.
WorkMemory::WorkMemory(std::size_t bytes) : size_(bytes) {
    if (bytes >= HUGE_PAGE) {
        const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        bytes_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(HUGE_PAGE, rounded)));
        if (bytes_) adviseHugePages(bytes_.get(), rounded);
    } else {
        bytes_.reset(static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1)));
    }
    if (!bytes_) throw std::bad_alloc();
}

void WorkMemory::dispose() {
    bytes_.reset();
    size_ = 0;
}

}  // namespace haar
