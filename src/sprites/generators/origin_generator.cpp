#include "sprites/generators/origin_generator.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/particle/spawn_budget.h"

DS_ParticleOriginGenerator::DS_ParticleOriginGenerator()
{
    InitGeneratorSlider(originLifetime, 0.04f, 0.0f, 0u);
    InitGeneratorSlider(originSpeed, 0.02f, 0.0f, 1u);
}

void DS_ParticleOriginGenerator::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    StepOriginClock(t);
    StepParticles(OriginStep());
}

bool DS_ParticleOriginGenerator::HasRoomForOneMoreOrigin() const
{
    return originParticles.size() + sources.size() + particles.size() < kMaxLive && SpawnAllowance(1) == 1;
}

OriginParticle DS_ParticleOriginGenerator::NewOriginParticle()
{
    OriginParticle p;
    p.life = originLifetime.result;
    p.position = position.value;
    p.velocity = direction.RandomDirection() * 100.0f;
    return p;
}

void DS_ParticleOriginGenerator::StepParticles(float dt)
{
    for (auto it = originParticles.begin(); it != originParticles.end();) {
        it->life -= dt;
        it->RunSteps(dt);
        if (it->life < 0.0f) it = originParticles.erase(it);
        else ++it;
    }
    // While the level or the rate is 0 the interval is infinite: nothing is due, and the time
    // off is not saved up to come out all at once when the smoke comes back.
    if (float(originRate.value) * Level() <= 0.0f) return;
    accumulator += dt;
    for (int births = 0;; ++births) {
        // Rate and level are read again for every particle.
        const float interval = 1.0f / (float(originRate.value) * Level());
        if (!(accumulator > interval)) return;
        if (births == kMaxBirthsPerStep || !HasRoomForOneMoreOrigin()) break;
        accumulator -= interval;
        // A particle without life would die before it shows, or grow by an infinite rate.
        if (originLifetime.result > 0.0f) originParticles.push_back(NewOriginParticle());
    }
    // Capped: what is left over is dropped rather than saved up for later steps.
    accumulator = 0.0f;
}

bool DS_ParticleOriginGenerator::WriteOriginLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ParticleOriginGenerator", kVersion);
    ar.WriteUInt(originLifetime.value);
    ar.WriteUInt(originRate.value);
    ar.WriteUInt(originSize.value);
    ar.WriteUInt(direction.value);
    ar.WriteUInt(direction.spread.value);
    ar.WriteUInt(originSpeed.value);
    return WriteStaticLevel(ar);
}

bool DS_ParticleOriginGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    originLifetime.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, originRate);
    ReadParamDirect(ar, originSize);
    ReadParamDirect(ar, direction);
    direction.UpdateVectors();
    if (version >= 2) ReadParamDirect(ar, direction.spread);
    originSpeed.Set(ar.ReadUInt(), nullptr);
    return DS_StaticGenerator::Read(ar, ar.ReadClassHeader());
}
