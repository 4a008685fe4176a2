#pragma once
// How many newborns a population may make in one call. Stored counts multiply (children per
// parent x parents, rows x columns, ...), so the product is taken in 64 bits, capped per call
// and capped by what is left of the process-wide budget of live particles.
#include <cstdint>

constexpr uint64_t kMaxNewbornsPerCall = 65536;
constexpr int64_t kMaxLiveParticles = 1 << 18;  // about a quarter of a gigabyte of records

// a x b without wrapping: saturates at UINT64_MAX.
uint64_t SaturatingProduct(uint64_t a, uint64_t b);
// min(requested, the per-call cap, the live budget left), never negative.
uint64_t SpawnAllowance(uint64_t requested);
// The allowance of a count per parent over a number of parents.
uint64_t SpawnAllowance(uint64_t perParent, uint64_t parents);
