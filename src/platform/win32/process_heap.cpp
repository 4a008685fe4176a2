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
    // Frames free and take again several megabytes of small blocks (the software driver's
    // vertex and binning buffers among them). With the library's 128 KiB the heap's free top
    // goes back to the system after nearly every frame and comes back page by page, each page
    // zero-filled on first touch: hundreds of faults a frame. A bounded amount is kept instead.
    constexpr int kKeptFreeTopBytes = 16 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTopBytes);
#endif
}

}  // namespace win32
