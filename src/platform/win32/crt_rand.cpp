/*
 * Keeps the one generator state shared by rand and srand in an atomic, stepped with relaxed
 * ordering; srand replaces the state outright.
 */
#include "platform/win32/crt_rand.h"

#include <atomic>
#include <cstdint>

namespace crt {
namespace {
std::atomic<std::uint32_t> g_state{1};
}

int rand()
{
    std::uint32_t next = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;
    g_state.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void srand(unsigned seed) { g_state.store(seed, std::memory_order_relaxed); }

}  // namespace crt
