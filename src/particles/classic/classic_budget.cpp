/*
 * Clamps a spawn request to the system's own bound and then to the shared budget, and clamps batch
 * quad counts.
 */
#include "particles/classic/classic_budget.h"

#include "particles/engine/particle/spawn_budget.h"

int ClassicSpawnAllowance(std::int64_t requested, std::size_t liveInSystem)
{
    if (requested <= 0 || liveInSystem >= kMaxClassicParticlesPerSystem) return 0;
    const std::uint64_t room = kMaxClassicParticlesPerSystem - liveInSystem;
    // A request of 100 with 65500 live leaves room 36, so n = 36 goes on to the process-wide
    // check.
    std::uint64_t n = std::uint64_t(requested) < room ? std::uint64_t(requested) : room;
    return int(SpawnAllowance(n));
}

std::uint32_t BatchQuadCount(std::int64_t quads)
{
    if (quads <= 0) return 0;
    return std::uint64_t(quads) > kMaxQuadsPerBatch ? std::uint32_t(kMaxQuadsPerBatch) : std::uint32_t(quads);
}
