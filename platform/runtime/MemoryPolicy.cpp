#include "runtime/MemoryPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace runtime {

namespace {

// Blocks below this size come from the reused heap rather than mappings of
// their own: above the largest search's working memory (about 19 MB).
constexpr int MAP_FROM = 64 << 20;
// Free memory at the heap's end is given back only beyond this amount.
constexpr int TRIM_FROM = 128 << 20;
// Until then: the smallest start-up picture (320 by 480 pixels) has a
// mapping of its own; a heap's end keeps no more than that free.
constexpr int MAP_PICTURES_FROM = 512 << 10;
constexpr int TRIM_PICTURES_FROM = 512 << 10;

}  // namespace

void MemoryPolicy::returnFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, MAP_PICTURES_FROM);
    mallopt(M_TRIM_THRESHOLD, TRIM_PICTURES_FROM);
#endif
}

void MemoryPolicy::keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, MAP_FROM);
    mallopt(M_TRIM_THRESHOLD, TRIM_FROM);
#endif
}

void MemoryPolicy::giveBackFreedMemory() {
#if defined(__GLIBC__)
    // Every arena, the middle of each heap included, not only its end.
    malloc_trim(0);
#endif
}

}  // namespace runtime
