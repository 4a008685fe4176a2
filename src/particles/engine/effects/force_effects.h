#pragma once
// Effects that push particles: a constant force in a direction, air drag growing with the
// square of the speed, and the motion-law effect that only starts each newborn with a law.
#include "framework/paramblocks/geometric_params.h"
#include "particles/engine/effects/effect_base.h"
#include "particles/engine/laws/motion_law.h"

class ZQI_PtclSysEffect_ForceGravitation : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEffect_ForceGravitation();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;

    DS_SafePtr<ZQI_SmartAngle> direction;         // 270 degrees: (0, 1, 0)
    DS_SafePtr<UINTSclaleTo<float>> strength;     // units per second squared
};

class ZQI_PtclSysEffect_ForceDrag : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEffect_ForceDrag();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Against the world velocity; nothing at rest.
    bool Apply(EffectContext& context, Particle& particle) override;

    DS_SafePtr<UINTSclaleTo<float>> drag;  // x -0.0001: 0 or negative
};

class ZQI_PtclSysEffect_MotionLaw : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEffect_MotionLaw();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // The law places the newborn, with no shape; an effect without a law does nothing.
    bool InitForParticle(Particle& particle) override;
    bool Apply(EffectContext&, Particle&) override { return true; }

    DS_SafePtr<ZQI_PtclSys_MotionLaw> law;
};
