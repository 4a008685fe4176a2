// Particles updated per second on one core through a typical transform list (the defaults a
// birth geometry gives, forces and integration), as a ratio to the baseline that only adds
// velocity x dt to the positions of the same particle records: the memory-bound floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "particles/engine/geometry/spin_params.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/oscillator_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

// Builds 10,000 particles on a 100 by 100 grid, all with the same velocity, either bare or with
// twelve transforms attached that read one shared Blocks. Three benchmarks step the same kind of
// list every frame: by hand, through UpdateParticleVector with the transforms, and through
// UpdateParticleVector without them. Every list is built from the same seed, so each run sees the
// same jitter draws.
constexpr int kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;

// The parameter blocks a geometry owns and its particles' transforms read every frame.
struct Blocks {
    // Only size, alpha, the size oscillation, the X offset, spin and forces get settings here;
    // alphaOscillation, offsetY and both age envelopes keep their default values.
    Blocks()
    {
        size.Set(100, nullptr);
        size.jitter.Set(30, nullptr);
        alpha.Set(1, nullptr);
        alpha.jitter.Set(20, nullptr);
        sizeOscillation.mode.value = 1;
        offsetX.mode.value = 2;
        spin.mode.value = 2;
        forces.gravityMode.value = 1;
        forces.gravity.Set(2, nullptr);
        forces.dragMode.value = 3;
    }

    ZQI_JitterParam size;
    ZQI_JitterParam alpha;
    OscillationBlock sizeOscillation, alphaOscillation, offsetX, offsetY;
    AgeEnvelopeParams sizeEnvelope, alphaEnvelope;
    SpinParams spin;
    ForceParams forces;
};

// crt::srand(1) reseeds the generator, so every list draws the same random values. Positions
// follow a grid, for example i = 250 gives (50, 2, 0). The transforms are handed addresses inside
// blocks, so blocks must outlive the returned list.
ParticleList MakeParticles(Blocks* blocks, bool withTransforms)
{
    crt::srand(1);
    ParticleList list;
    list.reserve(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f)));
        p->Velocity() = D3DXVECTOR3(10.0f, -20.0f, 0.0f);
        if (withTransforms) {
            AttachTransform<PtclTr_MaxAge>(*p, 1.0e9f);
            AttachTransform<PtclTr_JitterCtrl>(*p, kChannelSize, JitterRef(blocks->size));
            AttachTransform<PtclTr_JitterUpdater>(*p, kChannelAlpha, JitterRef(blocks->alpha));
            AttachTransform<PtclTr_AgeTransform>(*p, kChannelSize, &blocks->sizeEnvelope);
            AttachTransform<PtclTr_AgeTransform>(*p, kChannelAlpha, &blocks->alphaEnvelope);
            AttachTransform<PtclTr_Oscilator>(*p, kChannelSize, &blocks->sizeOscillation, 1.0f);
            AttachTransform<PtclTr_Oscilator>(*p, kChannelAlpha, &blocks->alphaOscillation, 1.0f);
            AttachTransform<PtclTr_Oscilator>(*p, kChannelOffsetAlong, &blocks->offsetX, 0.0f);
            AttachTransform<PtclTr_Oscilator>(*p, kChannelOffsetAcross, &blocks->offsetY, 0.0f);
            AttachTransform<PtclTr_StandardSpin>(*p, &blocks->spin, 0.5f, 0.5f, 1);
            AttachTransform<PtclTr_StandardForces>(*p, &blocks->forces, JitterRef(blocks->size));
            AttachTransform<PtclTr_Kinematic>(*p);
        }
        list.push_back(p);
    }
    return list;
}

void BM_Baseline_AddVelocity(benchmark::State& state)
{
    Blocks blocks;
    ParticleList list = MakeParticles(&blocks, false);
    for (auto _ : state) {
        // No matrices, chain or transforms, only position += velocity x dt.
        for (DS_SafePtr<Particle>& p : list) p->Position() += p->Velocity() * kStep;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_TypicalTransformList(benchmark::State& state)
{
    // blocks is declared before list, so the particles are destroyed while the blocks they read
    // still exist.
    auto blocks = std::make_unique<Blocks>();
    ParticleList list = MakeParticles(blocks.get(), true);
    for (auto _ : state) {
        UpdateParticleVector(list, kStep);
        benchmark::ClobberMemory();
    }
    // Any lost particle means the later iterations stepped fewer than kParticles, so the
    // items-per-second figure would be wrong.
    if (list.size() != static_cast<size_t>(kParticles)) state.SkipWithError("particles died");
    state.SetItemsProcessed(state.iterations() * kParticles);
}

// The frame step alone: matrices, direction and chain, without transforms.
void BM_BareFrameStep(benchmark::State& state)
{
    Blocks blocks;
    ParticleList list = MakeParticles(&blocks, false);
    for (auto _ : state) {
        UpdateParticleVector(list, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

BENCHMARK(BM_Baseline_AddVelocity);
BENCHMARK(BM_TypicalTransformList);
BENCHMARK(BM_BareFrameStep);

}  // namespace
