#include "haar/WorkMemory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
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

}  // namespace

WorkMemory::Block::~Block() {
    std::free(bytes);
}

struct WorkMemory::Spare {
    std::mutex mutex;
    std::shared_ptr<Block> block;
};

// One for the process, made on first use and kept to its end.
WorkMemory::Spare& WorkMemory::spare() {
    static Spare slot;
    return slot;
}

std::shared_ptr<WorkMemory::Block> WorkMemory::takeSpare(std::size_t capacity) {
    Spare& slot = spare();
    std::shared_ptr<Block> taken;
    {
        const std::lock_guard lock(slot.mutex);
        taken = std::move(slot.block);
    }
    if (!taken || taken->capacity < capacity || taken->capacity / 2 > capacity) {
        return nullptr;  // a spare that does not fit goes: it would only be held on to
    }
    // A thread still faulting its pages in from before may go on doing so.
    taken->wanted.store(true);
    return taken;
}

void WorkMemory::keepAsSpare(std::shared_ptr<Block> block) {
    std::shared_ptr<Block> earlier;  // freed outside the lock
    Spare& slot = spare();
    const std::lock_guard lock(slot.mutex);
    earlier = std::exchange(slot.block, std::move(block));
}

// Runs only on cores that would otherwise be idle and gives its core up after
// every huge page, so that the search's threads never wait long behind it;
// where it gets no core, their writes take the faults as they would without
// it. It stops once the owner has let go of the block.
void WorkMemory::prefaultWhenIdle(std::shared_ptr<Block> block, std::size_t size) {
#if defined(__linux__) && defined(SCHED_IDLE)
    const sched_param lowest{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
#endif
    for (std::size_t at = 0; at < size && block->wanted.load(); at += HUGE_PAGE) {
        prefault(block->bytes + at, std::min(HUGE_PAGE, size - at));
        std::this_thread::yield();
    }
}

// Left uninitialised: every plane is written before it is read, and zeroing
// megabytes that are overwritten at once costs as much as a scan step. Blocks
// of several megabytes are aligned to and marked for huge pages, which saves
// the search most of its page faults. The kernel clears each huge page on
// its first touch, about a millisecond for a search's block; asking for them
// up front costs less than the faults scattered over the planes' first
// writes, and a thread of its own asks while the search reads its cascade,
// which needs none of the block. A write that comes before the thread has
// reached its page takes the fault itself. Where the kernel cannot prefault,
// the pages come on first touch as before. A spare block that fits is used
// as it is, pages and all.
WorkMemory::WorkMemory(std::size_t bytes) : size_(bytes) {
    if (bytes < HUGE_PAGE) {
        block_ = std::make_shared<Block>();
        block_->bytes = static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1));
        if (!block_->bytes) throw std::bad_alloc();
        return;
    }
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    block_ = takeSpare(rounded);
    if (block_) return;
    block_ = std::make_shared<Block>();
    block_->bytes = static_cast<std::uint8_t*>(std::aligned_alloc(HUGE_PAGE, rounded));
    if (!block_->bytes) throw std::bad_alloc();
    block_->capacity = rounded;
    adviseHugePages(block_->bytes, rounded);
    try {
        std::thread(prefaultWhenIdle, block_, rounded).detach();
    } catch (const std::system_error&) {
        prefault(block_->bytes, rounded);  // no thread to be had: fault them in here
    }
}

WorkMemory::~WorkMemory() {
    dispose();
}

WorkMemory::WorkMemory(WorkMemory&& other) noexcept
    : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)) {}

WorkMemory& WorkMemory::operator=(WorkMemory&& other) noexcept {
    if (this != &other) {
        dispose();
        block_ = std::move(other.block_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void WorkMemory::dispose() {
    if (block_) {
        block_->wanted.store(false);
        if (block_->capacity) keepAsSpare(std::move(block_));
        block_.reset();
    }
    size_ = 0;
}

}  // namespace haar
