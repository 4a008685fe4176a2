// Particles born per second by typical timed emitters, as a ratio to the baseline: the core's
// update of the same number of particles, the very ones such an emitter gives birth to (default
// transforms, forces, free motion and the envelope factors). The sector emitter draws a point
// of its figure and a direction; the path emitter also seeks a random place on a tessellated
// path. Freeing the newborns is left out of the timing.
#include <benchmark/benchmark.h>

#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/geometry/line_emitters.h"
#include "particles/engine/particle/particle.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr unsigned kBorn = 10000;
constexpr float kStep = 1.0f / 60.0f;

// One window of a second holding every particle: a parent one second old has them all due in
// a step of a second.
void SetUpEmitter(ZQI_PSGeometry_Emitter& emitter)
{
    emitter.countPerWindow.value = kBorn;
    emitter.lifetime.value = 1.0e9f;
    emitter.startSpeed.Set(50, nullptr);
    emitter.size.Set(100, nullptr);
    emitter.size.jitter.Set(30, nullptr);
    emitter.spin.mode.value = 2;
}

DS_SafePtr<Particle> OneSecondOldParent()
{
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(100.0f, 100.0f, 0.0f)));
    parent->channels[kChannelAge] = 1.0f;
    return parent;
}

void SetUpSector(ZQI_PSGeomEmit_Sector& sector)
{
    SetUpEmitter(sector);
    sector.sector.Set(45, nullptr);
    sector.sector.spread.Set(30, nullptr);
    sector.forces.gravityMode.value = 1;
    sector.forces.gravity.Set(2, nullptr);
}

template <class Emitter>
void Births(benchmark::State& state, void (*setUp)(Emitter&))
{
    crt::srand(1);
    Emitter emitter;
    setUp(emitter);
    const DS_SafePtr<Particle> parent = OneSecondOldParent();
    for (auto _ : state) {
        const ParticleList made = emitter.Emit(1.0f, parent);
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        if (made.size() != kBorn) state.SkipWithError("not every particle was due");
        emitter.ClearParticles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBorn);
}

void BM_Baseline_UpdateNewborns(benchmark::State& state)
{
    crt::srand(1);
    ZQI_PSGeomEmit_Sector sector;
    SetUpSector(sector);
    sector.Emit(1.0f, OneSecondOldParent());
    for (auto _ : state) {
        UpdateParticleVector(sector.particles, kStep);
        benchmark::ClobberMemory();
    }
    if (sector.particles.size() != kBorn) state.SkipWithError("particles died");
    state.SetItemsProcessed(state.iterations() * kBorn);
}

void BM_SectorEmitterBirths(benchmark::State& state)
{
    Births<ZQI_PSGeomEmit_Sector>(state, SetUpSector);
}

void SetUpPath(ZQI_PSGeomEmit_Path& path)
{
    SetUpEmitter(path);
    path.sector.spread.Set(30, nullptr);
    for (float x : {0.0f, 200.0f, 400.0f, 600.0f}) {
        auto* point = new DX_BSplinePnt(x, x / 2.0f);
        point->outHandle.value = D3DXVECTOR3(60.0f, -40.0f, 0.0f);
        point->inHandle.value = D3DXVECTOR3(-60.0f, 40.0f, 0.0f);
        path.path.points.emplace_back(point);
    }
    path.path.Rebuild();
}

void BM_PathEmitterBirths(benchmark::State& state)
{
    Births<ZQI_PSGeomEmit_Path>(state, SetUpPath);
}

BENCHMARK(BM_Baseline_UpdateNewborns);
BENCHMARK(BM_SectorEmitterBirths);
BENCHMARK(BM_PathEmitterBirths);

}  // namespace
