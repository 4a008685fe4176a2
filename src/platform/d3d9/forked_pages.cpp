#include "platform/d3d9/forked_pages.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Linux 5.14 and later; older C library headers do not name it.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace d3d9gl {
namespace {

constexpr std::uintptr_t kPageBytes = 4096;
// The page map's flags for a page in memory and for one in swap.
constexpr std::uint64_t kResident = std::uint64_t(1) << 63;
constexpr std::uint64_t kSwapped = std::uint64_t(1) << 62;
// Pages looked at in one slice: one read of the page map, a few calls to the kernel.
constexpr std::size_t kSlicePages = 512;
// Larger mappings are reservations, such as a sanitizer's shadow memory, not blocks of data:
// walking their page map would take longer than they could ever repay.
constexpr std::uintptr_t kLargestRangeBytes = std::uintptr_t(64) << 30;

std::atomic<unsigned> forksSeen{0};

void CountFork()
{
    forksSeen.fetch_add(1, std::memory_order_relaxed);
}

struct Range {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The private writable mappings with no file behind them: the heap, thread stacks and the
// blocks the allocators map for themselves (the driver's texture storage among them).
std::vector<Range> AnonymousWritableRanges()
{
    std::vector<Range> ranges;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long begin = 0, end = 0, offset = 0, inode = 0;
        char perms[5] = {}, device[16] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %15s %lu", &begin, &end, perms, &offset, device, &inode) != 6)
            continue;
        if (std::string(perms) != "rw-p" || inode != 0 || end <= begin || end - begin > kLargestRangeBytes) continue;
        ranges.push_back({std::uintptr_t(begin), std::uintptr_t(end)});
    }
    return ranges;
}

} // namespace

// The kernel answers EINVAL where it cannot.
bool KernelPopulatesForWrite()
{
    void* page = mmap(nullptr, kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    const bool populates = madvise(page, kPageBytes, MADV_POPULATE_WRITE) == 0;
    munmap(page, kPageBytes);
    return populates;
}

namespace {

class ForkedPages {
public:
    bool TakeBack(double seconds)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto began = std::chrono::steady_clock::now();
        for (bool first = true;; first = false) {
            if (next_ >= ranges_.size() && !StartPass()) return true;
            if (!first && std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >= seconds)
                return false;
            TakeBackSlice();
        }
    }

private:
    // Begins a walk over the mappings as they stand, if a fork happened since the last one.
    bool StartPass()
    {
        ranges_.clear();
        next_ = 0;
        const unsigned forks = forksSeen.load(std::memory_order_relaxed);
        if (forks == forksHandled_) return false;
        forksHandled_ = forks;
        if (pageMap_ < 0) {
            if (!KernelPopulatesForWrite()) return false;
            pageMap_ = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
            if (pageMap_ < 0) return false;
        }
        ranges_ = AnonymousWritableRanges();
        at_ = ranges_.empty() ? 0 : ranges_.front().begin;
        return !ranges_.empty();
    }

    // Makes the resident pages of the next slice writable: pages never touched stay so, and
    // the kernel's copy-on-write runs as a write would, without one.
    void TakeBackSlice()
    {
        const Range range = ranges_[next_];
        const std::size_t count = std::size_t(std::min<std::uintptr_t>(kSlicePages, (range.end - at_) / kPageBytes));
        std::uint64_t entries[kSlicePages];
        const ssize_t got = pread(pageMap_, entries, count * sizeof entries[0], off_t(at_ / kPageBytes * sizeof entries[0]));
        const std::size_t read = got > 0 ? std::size_t(got) / sizeof entries[0] : 0;
        for (std::size_t i = 0; i < read;) {
            const auto resident = [&](std::size_t k) { return (entries[k] & (kResident | kSwapped)) == kResident; };
            if (!resident(i)) {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < read && resident(j)) ++j;
            // A mapping gone or changed since the list was read only fails here; nothing else
            // depends on it.
            madvise(reinterpret_cast<void*>(at_ + i * kPageBytes), (j - i) * kPageBytes, MADV_POPULATE_WRITE);
            i = j;
        }
        at_ += count * kPageBytes;
        if (count == 0 || at_ >= range.end) {
            ++next_;
            if (next_ < ranges_.size()) at_ = ranges_[next_].begin;
        }
    }

    std::mutex mutex_;
    unsigned forksHandled_ = 0;
    std::vector<Range> ranges_;
    std::size_t next_ = 0;
    std::uintptr_t at_ = 0;
    int pageMap_ = -1;
};

ForkedPages& Pages()
{
    static ForkedPages pages;
    return pages;
}

} // namespace

void WatchForks()
{
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, CountFork, nullptr); });
}

bool TakeBackForkedPages(double seconds)
{
    return Pages().TakeBack(seconds);
}

} // namespace d3d9gl
