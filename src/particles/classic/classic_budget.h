#pragma once
// How many particles a classic system may make now: what was asked, at most what keeps the
// system within its own bound and within the process-wide budget of live particles.
#include <cstddef>
#include <cstdint>

constexpr std::size_t kMaxClassicParticlesPerSystem = 65536;
// Quads in one vertex batch; larger counts are drawn up to this many.
constexpr std::uint64_t kMaxQuadsPerBatch = 65536;

// requested <= 0 gives 0.
int ClassicSpawnAllowance(std::int64_t requested, std::size_t liveInSystem);
// A quad count computed in 64 bits (beams x 3, samples x ...) taken to [0, kMaxQuadsPerBatch].
std::uint32_t BatchQuadCount(std::int64_t quads);
