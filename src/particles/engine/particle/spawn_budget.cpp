/*
 * Caps a spawn request: a per-parent count times parents saturates rather than wraps, then the
 * least of request, per-call cap and live budget left wins.
 */
#include "particles/engine/particle/spawn_budget.h"

#include <algorithm>
#include <limits>

#include "particles/engine/particle/live_particle_count.h"

uint64_t SaturatingProduct(uint64_t a, uint64_t b)
{
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
    return a * b;
}

uint64_t SpawnAllowance(uint64_t requested)
{
    const int64_t live = LiveParticleToken::Count();
    // A live count at or past the cap leaves 0, so the subtraction never goes negative.
    const uint64_t left = live >= kMaxLiveParticles ? 0 : static_cast<uint64_t>(kMaxLiveParticles - live);
    return std::min({requested, kMaxNewbornsPerCall, left});
}

uint64_t SpawnAllowance(uint64_t perParent, uint64_t parents)
{
    return SpawnAllowance(SaturatingProduct(perParent, parents));
}
