// Classic particles stepped and built into quads per second on one core: a typical system's
// particles (integration, drag, colour, a life, a size oscillation) stepped through their
// routines and written as quads by the parameter block, as a ratio to the baseline that runs
// the same kinematics and writes the same four corners from a plain array of records.
#include <benchmark/benchmark.h>

#include <vector>

#include "particles/classic/classic_params.h"
#include "particles/classic/classic_quads.h"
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

}  // namespace
