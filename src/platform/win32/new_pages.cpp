#include "platform/win32/new_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>

namespace win32 {
namespace {

// Pages asked about in one call to the kernel, and written between looks at the clock.
constexpr std::uintptr_t kSlicePages = 512;
constexpr std::uintptr_t kPagesBetweenClockLooks = 64;

}  // namespace

bool WriteNewPages(std::uintptr_t begin, std::uintptr_t end, double seconds)
{
    const auto began = std::chrono::steady_clock::now();
    std::uintptr_t written = 0;
    for (std::uintptr_t at = begin & ~(kPageBytes - 1); at < end;) {
        const std::uintptr_t pages = std::min<std::uintptr_t>(kSlicePages, (end - at + kPageBytes - 1) / kPageBytes);
        unsigned char inMemory[kSlicePages];
        if (mincore(reinterpret_cast<void*>(at), pages * kPageBytes, inMemory) != 0) return true;
        for (std::uintptr_t i = 0; i < pages; ++i) {
            if (inMemory[i] & 1) continue;
            // Adding nothing, atomically: the page is written without changing a byte, even
            // where another thread writes it at the same moment.
            __atomic_fetch_add(reinterpret_cast<unsigned char*>(at + i * kPageBytes), 0, __ATOMIC_RELAXED);
            if (++written % kPagesBetweenClockLooks == 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >= seconds)
                return false;
        }
        at += pages * kPageBytes;
    }
    return true;
}

}  // namespace win32
