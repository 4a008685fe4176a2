#include "platform/win32/process_heap.h"

#include "platform/win32/new_pages.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace win32 {
namespace {

// The C library's own starting value for a large block: setting it at all is what stops it
// moving.
constexpr int kLargeBlockBytes = 128 * 1024;
// The heap's free top: up to this much is kept rather than handed back, and the heap grows by
// this much beyond what is asked.
constexpr int kFreeTopBytes = 32 * 1024 * 1024;
// The start of the free top written ahead. A page written ahead that the block carved over it
// never writes stays in memory for nothing, and the driver keeps many blocks it writes only
// in part (those its program links make): the more is written ahead, the more of the heap
// stays in memory (the embedded show's peak: 349 MiB at two megabytes, 363 at six). The
// heaviest slide's first frame takes nearly 5 MB of new heap at once (its mesh's first draws
// bin into fresh blocks), so six megabytes are written ahead.
constexpr std::uintptr_t kWrittenAheadBytes = 6 * 1024 * 1024;

std::uintptr_t HeapEnd()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kPageBytes - 1);
}

class HeapGrowth {
public:
    bool Prepare(double seconds)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (floor_ == 0) return true;
        GrowAheadOfUse();
#if defined(__GLIBC__)
        // While the pages are written the heap must not shrink under them: with the trim
        // threshold out of reach no free hands the top back, and the library takes its own
        // lock to change it, so a trim already running has finished.
        mallopt(M_TRIM_THRESHOLD, INT32_MAX);
#endif
        const bool done = WriteNewPages(seconds);
#if defined(__GLIBC__)
        mallopt(M_TRIM_THRESHOLD, kFreeTopBytes);
#endif
        return done;
    }

    void StartAtCurrentEnd()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        floor_ = HeapEnd();
    }

private:
    // Only the start of the heap's free top is written, where the next blocks will be
    // carved: the blocks below it that were given out and never written stay out of memory,
    // and so does the rest of the top, which a large block may take and never write whole.
    bool WriteNewPages(double seconds)
    {
        const std::uintptr_t end = HeapEnd();
        const std::uintptr_t freeTop = FreeTopBytes();
        if (freeTop >= end - floor_) return true;
        const std::uintptr_t begin = end - freeTop;
        return win32::WriteNewPages(begin, std::min(end, begin + kWrittenAheadBytes), seconds);
    }

    // The heap grows by its step only once its free top runs out, and the frame that runs it
    // out takes what it asks beyond the end unwritten. So a free top fallen under half its
    // step is grown here, in spare time, by a block taken and given straight back: too large
    // to fit the free top, it is carved from the heap (large blocks are mapped apart only for
    // the moment of this call); given back, the part beyond one step is handed back to the
    // system. The heap that grew here is written like any other growth.
    // Only a heap that has grown since the start is the allocator's: another allocator (a
    // sanitizer's) leaves it alone.
    void GrowAheadOfUse()
    {
#if defined(__GLIBC__)
        if (HeapEnd() <= floor_ || FreeTopBytes() >= std::uintptr_t(kFreeTopBytes) / 2) return;
        mallopt(M_MMAP_THRESHOLD, 2 * kFreeTopBytes);
        // Through a volatile pointer, so that the compiler keeps the pair.
        void* volatile block = malloc(std::size_t(kFreeTopBytes));
        free(block);
        mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
    }

    // The size of the heap's free top, which ends where the heap ends.
    static std::uintptr_t FreeTopBytes()
    {
#if defined(__GLIBC__)
        return std::uintptr_t(mallinfo2().keepcost);
#else
        return 0;
#endif
    }

    std::mutex mutex_;
    // The heap's end when this started: the heap lies above it.
    std::uintptr_t floor_ = 0;
};

HeapGrowth& Growth()
{
    static HeapGrowth growth;
    return growth;
}

}  // namespace

void KeepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    // Frames free and take again several megabytes of small blocks (the software driver's
    // vertex and binning buffers among them). With the library's 128 KiB the heap's free top
    // goes back to the system after nearly every frame and comes back page by page, each page
    // zero-filled on first touch: hundreds of faults a frame. A bounded amount is kept instead.
    mallopt(M_TRIM_THRESHOLD, kFreeTopBytes);
    // The heap grows a step ahead of what is asked, so that the pages a slide's first frame
    // takes were written in the spare time before it (PrepareHeapGrowth). Slides' first
    // frames take up to a few megabytes each.
    mallopt(M_TOP_PAD, kFreeTopBytes);
#endif
    Growth().StartAtCurrentEnd();
}

bool PrepareHeapGrowth(double seconds)
{
    return Growth().Prepare(seconds);
}

}  // namespace win32
