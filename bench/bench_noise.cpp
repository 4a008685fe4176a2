// Cost of one sample of each noise source, as a ratio to the bare lattice hash (the baseline)
// measured in the same run.
#include <benchmark/benchmark.h>

#include "framework/noise/noise.h"

namespace {

// Each timed iteration takes this many samples, and every benchmark reports items as samples, so
// the per-sample rates can be compared directly.
constexpr int kSamples = 1024;

void BM_Baseline_LatticeValue(benchmark::State& state)
{
    // DoNotOptimize keeps each result alive, so the compiler cannot drop the call being timed.
    for (auto _ : state)
        for (int i = 0; i < kSamples; ++i) benchmark::DoNotOptimize(LatticeValue(i));
    // Items processed counts samples rather than iterations, which makes this the per-sample
    // baseline rate.
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_OctaveNoise1D_4Octaves(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kSamples; ++i) benchmark::DoNotOptimize(OctaveNoise1D(4, i * 0.37, 8.0, 0.5));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_SmoothNoise2D(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kSamples; ++i) benchmark::DoNotOptimize(SmoothNoise2D(i * 0.37, i * 0.11));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_ImprovedPerlinNoise3D(benchmark::State& state)
{
    // Built once before the timed loop, so its setup is not part of the measured cost.
    const ImprovedPerlinNoise noise(1u);
    for (auto _ : state)
        for (int i = 0; i < kSamples; ++i) benchmark::DoNotOptimize(noise.Noise3D(i * 0.37, i * 0.11, i * 0.05));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

BENCHMARK(BM_Baseline_LatticeValue);
BENCHMARK(BM_OctaveNoise1D_4Octaves);
BENCHMARK(BM_SmoothNoise2D);
BENCHMARK(BM_ImprovedPerlinNoise3D);

}  // namespace
