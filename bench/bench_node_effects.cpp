// Cost of a frame of 100,000 builder-tree particles carrying a typical node-effect list (spin,
// pulsation, colour over life, gravity, drag, orientation along the motion, a size variator),
// as a ratio to the same particles with the core transforms alone (the baseline: life limit
// and kinematic step), measured in the same run.
#include <benchmark/benchmark.h>

#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/effects/colour_effects.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/effects/multiplicator_effects.h"
#include "particles/engine/effects/orientation_effects.h"
#include "particles/engine/effects/time_func_effects.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"

namespace {

constexpr int kParticles = 100000;

template <class T>
DS_SafePtr<ZQI_ParticlSystem_Effect> NewEffect()
{
    return DS_SafePtr<ZQI_ParticlSystem_Effect>(new ZQI_PtclSysEffect<T>());
}

PtclTr_EffectsVector::EffectList TypicalEffects()
{
    PtclTr_EffectsVector::EffectList effects{
        NewEffect<ZQI_PtclSysEffect_Spin>(),          NewEffect<ZQI_PtclSysEffect_Pulsation>(),
        NewEffect<ZQI_PtclSysEffect_ColorD>(),        NewEffect<ZQI_PtclSysEffect_ForceGravitation>(),
        NewEffect<ZQI_PtclSysEffect_ForceDrag>(),     NewEffect<ZQI_OrientationInMotion>(),
        NewEffect<ZQI_PtclSysEff_VariatorMF>(),
    };
    auto& colour = *dynamic_cast<ZQI_PtclSysEffect_ColorD*>(effects[2].Get())->source;
    colour.colours.value.second = {0x0000FF, 0x00FF00, 0xFF0000};
    dynamic_cast<ZQI_PtclSysEffect_ForceGravitation*>(effects[3].Get())->strength->Set(50, nullptr);
    dynamic_cast<ZQI_PtclSysEffect_ForceDrag*>(effects[4].Get())->drag->Set(100, nullptr);
    dynamic_cast<ZQI_OrientationInMotion*>(effects[5].Get())->mode->value = ZQI_OrientationInMotion::kAlongMotion;
    return effects;
}

// Newborns as a node makes them: the effect vector (when given), a birth step, then the
// life limit and the kinematic step.
ParticleList MakeParticles(const PtclTr_EffectsVector::EffectList* effects)
{
    ParticleList particles;
    particles.reserve(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(static_cast<float>(i % 640), static_cast<float>(i / 640), 0.0f)));
        p->Velocity() = D3DXVECTOR3(10.0f, -20.0f, 0.0f);
        if (effects) AttachTransform<PtclTr_EffectsVector>(*p, effects, nullptr);
        AttachTransform<PtclTr_MaxAge>(*p, 1.0e6f);
        RestartTransforms(*p);
        AttachTransform<PtclTr_Kinematic>(*p);
        particles.push_back(std::move(p));
    }
    return particles;
}

void RunFrames(benchmark::State& state, ParticleList& particles)
{
    for (auto _ : state) {
        UpdateParticleVector(particles, 0.016f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_Baseline_CoreTransforms(benchmark::State& state)
{
    ParticleList particles = MakeParticles(nullptr);
    RunFrames(state, particles);
}

void BM_TypicalNodeEffects(benchmark::State& state)
{
    const PtclTr_EffectsVector::EffectList effects = TypicalEffects();
    ParticleList particles = MakeParticles(&effects);
    RunFrames(state, particles);
}

BENCHMARK(BM_Baseline_CoreTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalNodeEffects)->Unit(benchmark::kMillisecond);

}  // namespace
