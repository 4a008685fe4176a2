/*
 * Sets up, stores and runs a fixed-size set of wandering particles. Attach fills the list to the
 * stored count, and each particle gets an IPR_Brownian routine that reads this object's rectangle
 * and sliders through Refs. Update then advances the clocks, steps every particle by the own
 * clock's step and rebuilds the quads. Save and Read use the same field order before the base
 * level.
 */
#include "particles/classic/brown_animation.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/classic_quads.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/slider_scale.h"

ZQI_BrownAnimation::ZQI_BrownAnimation()
{
    SetSliderScale(wanderSpeed, 0.04f);
    SetSliderScale(turnFrequency, 0.02f, 0.1f);
    SetSliderScale(steeringTime, 0.02f, 0.02f);
    SetSliderScale(ownSpeed, 0.01f);
    // The own clock is not stored, so the 100 set here is the value every instance keeps.
    ownSpeed.Set(100, nullptr);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_BrownAnimation::Clone() const { return CloneSystem(*this); }

bool ZQI_BrownAnimation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_BrownAnimation", kVersion);
    WriteParam(ar, count);
    WriteParam(ar, wanderSpeed);
    WriteParam(ar, turnFrequency);
    WriteParam(ar, steeringTime);
    WriteMediaQuad(ar, region.quad);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_BrownAnimation::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // Same order as Save: count, the three sliders, then the rectangle, with the base level's
    // header after them.
    ReadParamDirect(ar, count);
    ReadParam(ar, wanderSpeed);
    ReadParam(ar, turnFrequency);
    ReadParam(ar, steeringTime);
    ReadMediaQuad(ar, region.quad);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_BrownAnimation::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    EnsureBrownCount();
}

void ZQI_BrownAnimation::EnsureBrownCount()
{
    const std::size_t wanted = count.value;
    if (particles.size() < wanted) {
        // Asks only for the shortfall: a count of 50 with 30 alive asks for up to 20, and
        // Allowance may grant fewer.
        CtrlParticleList fresh = region.Emit(Allowance(std::int64_t(wanted) - std::int64_t(particles.size())));
        // Each newcomer's routine holds pointers into this object, so slider edits reach it on its
        // next step.
        for (const CtrlParticleHolder& p : fresh) p->AddRoutine(RoutineHolder(new IPR_Brownian(Refs())), false);
        particles.splice(particles.end(), fresh);
    }
    while (particles.size() > wanted) particles.pop_back();
}

void ZQI_BrownAnimation::StepWanderers(float localTime)
{
    params.AdvanceClocks(localTime);
    ownSpeed.Advance(localTime);
    // Particles move by the own clock's step, not by the raw change in local time.
    UpdateCtrlParticleList(particles, ownSpeed.step);
}

void ZQI_BrownAnimation::Update(float localTime)
{
    StepWanderers(localTime);
    BuildQuads(*this, particles, float(params.particleSize.value) * 0.01f);
}

void ZQI_BrownAnimation::BuildQuads(ZQI_ParticleSystemCtrl& system, CtrlParticleList& particles, float scale)
{
    ZQI_ParticleSystemMech* mech = system.mech;
    if (!mech) return;
    const TextureFrameSet* set = system.params.FirstSet();
    const float w = float(set ? set->imageWidth : 0u) * scale;
    const float h = float(set ? set->imageHeight : 0u) * scale;
    mech->SetQuadCount(0, std::int64_t(particles.size()), set, system.params);
    mech->WriteQuads(0, particles, [&](CtrlParticle& p, DX_V::PCT* quad) {
        const float size = p.floats[CtrlParticle::kSize];
        WriteQuadCorners(quad, p.position, D3DXVECTOR3(w * size * 0.5f, 0, 0), D3DXVECTOR3(0, h * size * 0.5f, 0));
        mech->SetQuadColor(p.floats[CtrlParticle::kAlpha], quad);
    });
}
