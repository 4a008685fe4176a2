/*
 * Tests the spawn allowance. The per-parent count times the parent count is computed without
 * wrapping and saturates at the uint64_t maximum. Each call is held to kMaxNewbornsPerCall, and
 * particles alive at the time shrink what is left to spawn.
 */
#include "particles/engine/particle/spawn_budget.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/particle/particle.h"

namespace {

TEST(SpawnBudget, ProductsSaturateAndEachCallIsCapped)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    struct Case {
        uint64_t perParent, parents, allowed;
    };
    const Case cases[] = {
        {3, 4, 12},
        {0, kMax, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, kMaxNewbornsPerCall},  // would wrap in 32 bits
        {kMax, 2, kMaxNewbornsPerCall},                   // would wrap in 64 bits
    };
    for (const Case& c : cases) EXPECT_EQ(SpawnAllowance(c.perParent, c.parents), c.allowed) << c.perParent;
    EXPECT_EQ(SaturatingProduct(kMax, 2), kMax);
}

TEST(SpawnBudget, LiveParticlesUseUpTheBudget)
{
    const int64_t before = LiveParticleToken::Count();
    {
        std::vector<Particle> records(3);
        EXPECT_EQ(LiveParticleToken::Count(), before + 3);
        const int64_t left = kMaxLiveParticles - LiveParticleToken::Count();
        // The three records hold tokens, so the room under kMaxLiveParticles falls by three. The
        // allowance is the smaller of that room and the per-call cap.
        EXPECT_EQ(SpawnAllowance(static_cast<uint64_t>(kMaxLiveParticles)),
                  std::min<uint64_t>(kMaxNewbornsPerCall, static_cast<uint64_t>(left)));
    }
    EXPECT_EQ(LiveParticleToken::Count(), before);
}

}  // namespace
