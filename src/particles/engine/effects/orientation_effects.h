#pragma once
// Effects that turn a particle's picture every frame: along its motion, or along the normal
// of the emission shape at its place. The particle resets its rotation each frame, so each
// frame's turn depends only on that frame's state.
#include "framework/params/media_param_t.h"
#include "particles/engine/effects/effect_base.h"

class ZQI_OrientationInMotion : public ZQI_ParticlSystem_Effect {
public:
    enum Mode : int32_t { kNone = 0, kAlongMotion = 1, kMirrorX = 2, kMirrorY = 3 };

    ZQI_OrientationInMotion();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;

    DS_SafePtr<MediaParamT<int32_t>> mode;
};

class ZQI_PtclSysEffect_AlignToSource : public ZQI_ParticlSystem_Effect {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Nothing without a source shape.
    bool Apply(EffectContext& context, Particle& particle) override;
};

// The particle's velocity plus its parent's world velocity.
D3DXVECTOR3 WorldVelocityOf(const Particle& particle);
