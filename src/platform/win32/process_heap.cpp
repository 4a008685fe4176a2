#include "platform/win32/process_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace win32 {

void KeepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    // The C library's own starting value: setting it at all is what stops it moving.
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace win32
