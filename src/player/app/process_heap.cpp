#include "player/app/process_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    // The C library's own starting value: setting it at all is what stops it moving.
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}
