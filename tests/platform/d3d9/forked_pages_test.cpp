// Pages a fork leaves write-protected, made writable again without writing them.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/forked_pages.h"

namespace {

constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kPages = 64;

void TakeBackAll()
{
    while (!d3d9gl::TakeBackForkedPages(1.0)) {
    }
}

void ForkAChildThatLeaves()
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

// Page faults this thread takes writing each page back its own first byte.
long FaultsRewriting(std::uint8_t* block)
{
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    for (std::size_t i = 0; i < kPages; ++i) {
        volatile std::uint8_t* byte = block + i * kPageBytes;
        *byte = *byte;
    }
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

struct Block {
    std::uint8_t* bytes = static_cast<std::uint8_t*>(
        mmap(nullptr, kPages * kPageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ~Block() { munmap(bytes, kPages * kPageBytes); }
};

class ForkedPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!d3d9gl::KernelPopulatesForWrite()) GTEST_SKIP() << "this kernel cannot make pages writable on request";
        d3d9gl::WatchForks();
        TakeBackAll();
    }
};

TEST_F(ForkedPagesTest, WritesAfterAForkFaultUntilThePagesAreTakenBack)
{
    Block left, takenBack;
    ASSERT_NE(left.bytes, MAP_FAILED);
    ASSERT_NE(takenBack.bytes, MAP_FAILED);
    for (std::size_t i = 0; i < kPages * kPageBytes; ++i) {
        left.bytes[i] = std::uint8_t(i * 7);
        takenBack.bytes[i] = std::uint8_t(i * 13);
    }
    ForkAChildThatLeaves();
    // Every page is copy-on-write now, the child gone or not: each first write faults.
    EXPECT_GE(FaultsRewriting(left.bytes), long(kPages));
    // The process holds more than one slice of pages: no time leaves some for later calls.
    EXPECT_FALSE(d3d9gl::TakeBackForkedPages(0.0));
    TakeBackAll();
    EXPECT_LT(FaultsRewriting(takenBack.bytes), long(kPages / 8));
    for (std::size_t i = 0; i < kPages * kPageBytes; ++i) ASSERT_EQ(takenBack.bytes[i], std::uint8_t(i * 13)) << i;
    // Nothing more until the next fork.
    EXPECT_TRUE(d3d9gl::TakeBackForkedPages(0.0));
}

TEST_F(ForkedPagesTest, PagesNeverTouchedStayOutOfMemory)
{
    Block block;
    ASSERT_NE(block.bytes, MAP_FAILED);
    for (std::size_t i = 0; i < kPages / 2; ++i) block.bytes[i * kPageBytes] = 1;
    ForkAChildThatLeaves();
    TakeBackAll();
    unsigned char resident[kPages] = {};
    ASSERT_EQ(mincore(block.bytes, kPages * kPageBytes, resident), 0);
    for (std::size_t i = 0; i < kPages; ++i) EXPECT_EQ(resident[i] & 1, i < kPages / 2 ? 1 : 0) << "page " << i;
}

} // namespace
