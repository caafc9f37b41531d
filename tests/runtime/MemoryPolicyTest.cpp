#include "runtime/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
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
