#pragma once
// The first write to a page the process has never written costs far more than the write:
// tens of microseconds on a virtual machine, where the host backs the page only then, and
// asking the kernel to map it ahead does not back it. Writing such pages in spare time moves
// that cost out of the frames that would take them.
#include <cstdint>

namespace win32 {

inline constexpr std::uintptr_t kPageBytes = 4096;

// Writes each page of [begin, end) that is not in memory, without changing a byte of it,
// until seconds have passed (at least a few pages are done): true when none is left. Pages in
// memory are left alone. A range that is not all mapped stops the work, as if done.
bool WriteNewPages(std::uintptr_t begin, std::uintptr_t end, double seconds);

}  // namespace win32
