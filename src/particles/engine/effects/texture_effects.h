#pragma once
// Effects on how a particle's picture is textured: drawn over the background picture, or with
// its texture scrolling inside the quad (the only effect that needs wrap addressing).
#include "framework/params/media_param_t.h"
#include "particles/engine/effects/effect_base.h"

class ZQI_PtclSysEffect_BgTex : public ZQI_ParticlSystem_Effect {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // The particle clears the flag every frame, so the effect raises it every frame.
    bool Apply(EffectContext& context, Particle& particle) override;
};

class ZQI_PtclSysEffect_ScrollTex : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEffect_ScrollTex();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;
    bool NeedsWrapAddressing() const override { return true; }

    DS_SafePtr<UINTSclaleTo<float>> speed;        // texture widths per second
    DS_SafePtr<MediaParamTB<int32_t>> direction;  // 0 -u, 1 +u, 2 -v, 3 +v
    float offset = 0.0f;                          // never wrapped: the texture repeats
};
