// Classic particles stepped and built into quads per second on one core: a typical system's
// particles (integration, drag, colour, a life, a size oscillation) stepped through their
// routines and written as quads by the parameter block, as a ratio to the baseline that runs
// the same kinematics and writes the same four corners from a plain array of records.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/helpers/direction_helpers.h"
#include "particles/classic/burst_presets.h"
#include "particles/classic/classic_params.h"
#include "particles/classic/classic_quads.h"
#include "particles/classic/emitters.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSize = 16.0f;

struct PlainParticle {
    D3DXVECTOR3 position, velocity, acceleration;
};

void BM_Baseline_PlainKinematicsAndCorners(benchmark::State& state)
{
    std::vector<PlainParticle> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[std::size_t(i)] = {D3DXVECTOR3(float(i % 100), float(i / 100), 0), D3DXVECTOR3(10, -20, 0),
                                     D3DXVECTOR3(0, -5, 0)};
    std::vector<DX_V::PCT> quads(4 * kParticles);
    const D3DXVECTOR3 a(kSize / 2, 0, 0), b(0, kSize / 2, 0);
    for (auto _ : state) {
        DX_V::PCT* q = quads.data();
        for (PlainParticle& p : particles) {
            p.position += p.velocity * kStep + p.acceleration * (0.5f * kStep * kStep);
            p.velocity += p.acceleration * kStep;
            WriteQuadCorners(q, p.position, a, b);
            q += 4;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_TypicalClassicSystem(benchmark::State& state)
{
    ClassicParticleParams block;
    block.flags = ClassicParticleSettings::kFlagPhysics;
    block.gravityDirection.Assign(2);
    block.gravity.Set(1, nullptr);
    block.drag.Set(10, nullptr);
    block.sizeOscillation.mode.Assign(1);
    block.orientation.Assign(2);
    block.spinSpeed.Set(20, nullptr);
    block.alphaEnvelope.fadeInEnd.Set(10, nullptr);
    crt::srand(1);
    CtrlParticleList particles;
    for (int i = 0; i < kParticles; ++i) {
        CtrlParticleHolder p(new CtrlParticle(D3DXVECTOR3(float(i % 100), float(i / 100), 0)));
        p->velocity = D3DXVECTOR3(10, -20, 0);
        p->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
        block.InitParticle(*p, RoutineHolder(new IPR_ConstantAge(1.0e9f)));
        particles.push_back(p);
    }
    std::vector<DX_V::PCT> quads(4 * kParticles);
    for (auto _ : state) {
        block.spinSpeed.total += kStep;
        UpdateCtrlParticleList(particles, kStep);
        DX_V::PCT* q = quads.data();
        for (const CtrlParticleHolder& p : particles) {
            WriteParticleQuad(block, *p, kSize, kSize, q);
            q += 4;
        }
        benchmark::ClobberMemory();
    }
    if (particles.size() != std::size_t(kParticles)) state.SkipWithError("particles died");
    state.SetItemsProcessed(state.iterations() * kParticles);
}

BENCHMARK(BM_Baseline_PlainKinematicsAndCorners);
BENCHMARK(BM_TypicalClassicSystem);

// Births: a fountain's particles made at its point, given their life, block routines and
// move, filed (and released again the next round), against a plain loop that makes and
// appends records with the same random direction and speed.
constexpr int kBirths = 1000;

struct PlainBirth {
    D3DXVECTOR3 position, velocity;
    float lifetime;
};

void BM_Baseline_PlainBirths(benchmark::State& state)
{
    crt::srand(1);
    std::vector<PlainBirth> born;
    for (auto _ : state) {
        born.clear();
        for (int i = 0; i < kBirths; ++i)
            born.push_back({D3DXVECTOR3(640, 600, 0), RandomDirectionZ(400.0f, 75.0f, 105.0f), 2.0f});
        benchmark::DoNotOptimize(born.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBirths);
}

void BM_FountainBirths(benchmark::State& state)
{
    crt::srand(1);
    ZQI_FontainPtclSys fountain;
    fountain.emitter.point.Assign(D3DXVECTOR3(640, 600, 0));
    fountain.particleSpeed.Set(100, nullptr);
    fountain.distance.Set(800, nullptr);
    fountain.direction.Set(90, nullptr);
    fountain.direction.spread.Set(30, nullptr);
    fountain.params.sizeOscillation.mode.Assign(1);
    for (auto _ : state) {
        fountain.particles.clear();
        const CtrlParticleList born = fountain.EmitN(kBirths);
        if (born.size() != std::size_t(kBirths)) state.SkipWithError("births refused");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBirths);
}

// Births on a field's stored positions: 1 000 particles placed at random free positions of a
// long list, per birth, against the same plain births above. The list is long (a million
// positions) so a pick that shifted the rest of the list would show.
void BM_FieldBirthsOnALongPositionList(benchmark::State& state)
{
    crt::srand(1);
    std::vector<D3DXVECTOR3> positions;
    for (int i = 0; i < 1000000; ++i) positions.emplace_back(float(i % 1280), float(i / 1280), 0.0f);
    ZQI_PosArrImitter field;
    field.SetPositions(positions);
    for (auto _ : state) {
        // The particles go when the list is let go, and give their positions back.
        const CtrlParticleList born = field.Emit(kBirths);
        if (born.size() != std::size_t(kBirths)) state.SkipWithError("births refused");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBirths);
}

BENCHMARK(BM_Baseline_PlainBirths);
BENCHMARK(BM_FountainBirths);
BENCHMARK(BM_FieldBirthsOnALongPositionList);

}  // namespace
