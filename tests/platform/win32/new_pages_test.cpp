// Pages never written, written ahead without changing what any page holds.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#include "platform/win32/new_pages.h"

namespace {

// Taken as the page size; mincore reports one byte for each page of this size.
constexpr std::size_t kPageBytes = 4096;

// An anonymous private mapping whose pages take no memory until first touched, so an untouched
// block counts none as resident.
struct Block {
    explicit Block(std::size_t pages)
        : pages(pages),
          bytes(static_cast<std::uint8_t*>(
              mmap(nullptr, pages * kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
    }
    ~Block() { munmap(bytes, pages * kPageBytes); }
    std::uintptr_t Begin() const { return reinterpret_cast<std::uintptr_t>(bytes); }
    std::uintptr_t End() const { return Begin() + pages * kPageBytes; }
    // Reads mincore's per-page bytes, whose low bit marks a resident page; returns 0 when the
    // block has more than 256 pages or mincore fails.
    std::size_t InMemory() const
    {
        unsigned char resident[256] = {};
        if (pages > sizeof resident || mincore(bytes, pages * kPageBytes, resident) != 0) return 0;
        std::size_t count = 0;
        for (std::size_t i = 0; i < pages; ++i) count += resident[i] & 1;
        return count;
    }

    std::size_t pages;
    std::uint8_t* bytes;
};

TEST(NewPages, EveryPageIsInMemoryAfterwardWithItsContentKept)
{
    Block block(64);
    ASSERT_NE(block.bytes, MAP_FAILED);
    // Every other page written before: those keep their bytes, the rest read zero.
    for (std::size_t page = 0; page < block.pages; page += 2)
        for (std::size_t i = 0; i < kPageBytes; i += 97) block.bytes[page * kPageBytes + i] = std::uint8_t(page + i);
    // Only the 32 written pages out of 64 are resident before the call.
    ASSERT_EQ(block.InMemory(), block.pages / 2);

    // With 1.0 as the last argument the call covers the whole range and returns true.
    EXPECT_TRUE(win32::WriteNewPages(block.Begin(), block.End(), 1.0));

    EXPECT_EQ(block.InMemory(), block.pages);
    // Written pages keep every 97th byte, stored as page + i truncated to a byte; the other pages
    // still read 0.
    for (std::size_t page = 0; page < block.pages; ++page)
        for (std::size_t i = 0; i < kPageBytes; i += 97)
            ASSERT_EQ(block.bytes[page * kPageBytes + i], page % 2 == 0 ? std::uint8_t(page + i) : 0) << page << " " << i;
}

TEST(NewPages, NoTimeLeavesTheRestForTheNextCall)
{
    Block block(256);
    ASSERT_NE(block.bytes, MAP_FAILED);
    // With 0.0 the call still makes some pages resident, though not all, and returns false.
    EXPECT_FALSE(win32::WriteNewPages(block.Begin(), block.End(), 0.0));
    const std::size_t first = block.InMemory();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, block.pages);
    // Each call goes on where pages are still missing, until none is.
    int calls = 1;
    while (!win32::WriteNewPages(block.Begin(), block.End(), 0.0)) ASSERT_LT(++calls, 256);
    // After the loop every page is resident.
    EXPECT_EQ(block.InMemory(), block.pages);
}

TEST(NewPages, ARangeWithAHoleStopsWithoutTouchingTheHole)
{
    Block block(16);
    ASSERT_NE(block.bytes, MAP_FAILED);
    // Unmaps the upper 8 pages, so the range ends in a hole.
    ASSERT_EQ(munmap(block.bytes + 8 * kPageBytes, 8 * kPageBytes), 0);
    // The destructor then unmaps only the part still mapped.
    block.pages = 8;  // what is left mapped
    // The range still spans all 16 pages; returning true without a fault shows the call stopped at
    // the hole.
    EXPECT_TRUE(win32::WriteNewPages(block.Begin(), block.Begin() + 16 * kPageBytes, 1.0));
}

}  // namespace
