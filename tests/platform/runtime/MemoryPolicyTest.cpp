#include "runtime/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

// Blocks of a search's size come from the reused heap, not from mappings of
// their own that go back to the system when freed.
TEST(MemoryPolicy, SearchSizedBlocksComeFromTheHeap) {
#if defined(__GLIBC__)
    runtime::MemoryPolicy::keepFreedMemory();
    const std::size_t mappedBefore = mallinfo2().hblks;
    void* block = std::malloc(20 << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
    std::free(block);
#else
    GTEST_SKIP() << "the allocator is not glibc's";
#endif
}

#if defined(__GLIBC__)
namespace {

// Resident pages of the process, in bytes.
std::size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace
#endif

// Freed memory stays with the process until it is given back; then it goes,
// and the policy holds again for what is freed afterwards.
TEST(MemoryPolicy, FreedMemoryGoesBackWhenAskedAndOnlyThen) {
#if defined(__GLIBC__)
    runtime::MemoryPolicy::keepFreedMemory();
    constexpr std::size_t BLOCK = 1 << 20, BLOCKS = 48;
    auto makeAndFree = [] {
        std::vector<char*> blocks;
        for (std::size_t i = 0; i < BLOCKS; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(BLOCK)));
            ASSERT_NE(blocks.back(), nullptr);
            std::memset(blocks.back(), 1, BLOCK);
        }
        for (char* block : blocks) std::free(block);
    };
    // From a heap without free pages of earlier tests, which would be reused.
    runtime::MemoryPolicy::giveBackFreedMemory();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t before = residentBytes();
        makeAndFree();
        const std::size_t kept = residentBytes();
        EXPECT_GT(kept, before + BLOCKS * BLOCK / 2);
        runtime::MemoryPolicy::giveBackFreedMemory();
        EXPECT_LT(residentBytes(), kept - BLOCKS * BLOCK / 2);
    }
#else
    GTEST_SKIP() << "the allocator is not glibc's";
#endif
}

// Until the searches' policy holds, a picture decoded and freed on another
// thread (in a heap of that thread's own) leaves nothing resident.
TEST(MemoryPolicy, PicturesFreedDuringStartUpGoBackAtOnceFromAnyThread) {
#if defined(__GLIBC__)
    runtime::MemoryPolicy::returnFreedMemory();
    runtime::MemoryPolicy::giveBackFreedMemory();
    constexpr std::size_t PICTURE = 1024 * 2048 * 4;
    const std::size_t before = residentBytes();
    std::size_t whileHeld = 0;
    std::thread([&] {
        // Made and filled on this thread, freed on the first one, as the
        // pixels of a decoded atlas once they are on the GPU.
        char* pixels = static_cast<char*>(std::malloc(PICTURE));
        ASSERT_NE(pixels, nullptr);
        std::memset(pixels, 1, PICTURE);
        whileHeld = residentBytes();
        std::thread([pixels] { std::free(pixels); }).join();
    }).join();
    EXPECT_GT(whileHeld, before + PICTURE / 2);
    EXPECT_LT(residentBytes(), whileHeld - PICTURE / 2);
    runtime::MemoryPolicy::keepFreedMemory();
#else
    GTEST_SKIP() << "the allocator is not glibc's";
#endif
}
