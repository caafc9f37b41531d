#include "haar/WorkMemory.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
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
}

// Faults every page of the range in for writing without touching its bytes,
// so it may run while other threads already write into the range.
void prefault([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    madvise(bytes, size, MADV_POPULATE_WRITE);
#endif
}

// The same on a thread of its own, which runs only on cores that would
// otherwise be idle and gives its core up after every huge page, so that the
// search's threads never wait long behind it; where it gets no core, their
// writes take the faults as they would without it.
void prefaultWhenIdle(std::uint8_t* bytes, std::size_t size) {
#if defined(__linux__) && defined(SCHED_IDLE)
    const sched_param lowest{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
#endif
    for (std::size_t at = 0; at < size; at += HUGE_PAGE) {
        prefault(bytes + at, std::min(HUGE_PAGE, size - at));
        std::this_thread::yield();
    }
}

}  // namespace

void WorkMemory::Free::operator()(std::uint8_t* bytes) const {
    std::free(bytes);
}

// Left uninitialised: every plane is written before it is read, and zeroing
// megabytes that are overwritten at once costs as much as a scan step. Blocks
// of several megabytes are aligned to and marked for huge pages, which saves
// the search most of its page faults. The kernel clears each huge page on
// its first touch, about a millisecond for a search's block; asking for all
// of them in one call costs less than the faults scattered over the planes'
// first writes, and a thread of its own makes that call while the search
// reads its cascade, which needs none of the block. A write that comes
// before the thread has reached its page takes the fault itself. Where the
// kernel cannot prefault, the pages come on first touch as before.
WorkMemory::WorkMemory(std::size_t bytes) : size_(bytes) {
    if (bytes >= HUGE_PAGE) {
        const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        bytes_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(HUGE_PAGE, rounded)));
        if (!bytes_) throw std::bad_alloc();
        adviseHugePages(bytes_.get(), rounded);
        try {
            prefault_ = std::thread(prefaultWhenIdle, bytes_.get(), rounded);
        } catch (const std::system_error&) {
            prefault(bytes_.get(), rounded);  // no thread to be had: fault them in here
        }
    } else {
        bytes_.reset(static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1)));
    }
    if (!bytes_) throw std::bad_alloc();
}

WorkMemory::~WorkMemory() {
    settle();
}

WorkMemory& WorkMemory::operator=(WorkMemory&& other) noexcept {
    if (this != &other) {
        dispose();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        prefault_ = std::move(other.prefault_);
    }
    return *this;
}

void WorkMemory::settle() {
    if (prefault_.joinable()) prefault_.join();
}

void WorkMemory::dispose() {
    settle();
    bytes_.reset();
    size_ = 0;
}

}  // namespace haar
