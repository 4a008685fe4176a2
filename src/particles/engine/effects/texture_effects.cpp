/*
 * Two texture effects: one marks the particle to sample the background, the other slides the
 * particle's picture rectangle by an offset that grows with each Apply call. Each Save writes the
 * class header, its own values, then the base body. Each Read takes the same values back in that
 * order.
 */
#include "particles/engine/effects/texture_effects.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

bool ZQI_PtclSysEffect_BgTex::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_BgTex", 1);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_BgTex::Read(DS_IOF_Archive& ar, uint32_t)
{
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_BgTex::Apply(EffectContext&, Particle& particle)
{
    particle.flags |= kParticleSampleBackground;
    return true;
}

ZQI_PtclSysEffect_ScrollTex::ZQI_PtclSysEffect_ScrollTex()
    : speed(NewSharedSlider(0.005f, 0.0f, 100)), direction(new MediaParamTB<int32_t>(0))
{
}

bool ZQI_PtclSysEffect_ScrollTex::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_ScrollTex", 1);
    ar.WriteUInt(speed->value);
    ar.WriteInt(direction->value);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_ScrollTex::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedSlider(ar, speed);
    if (!direction) direction = DS_SafePtr<MediaParamTB<int32_t>>(new MediaParamTB<int32_t>(0));
    ReadParamDirect(ar, *direction);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_ScrollTex::Apply(EffectContext& context, Particle& particle)
{
    // The offset grows by speed × step on every call.
    offset += speed->result * context.speed.step;
    const int32_t d = direction->value;
    // Worked example: direction 3 gives alongV 1 and a positive sign, so u stays 0 and v equals
    // the offset. Direction 0 gives alongV 0 and sign -1, so u is minus the offset. Either way the
    // rectangle still spans one texture width from the shifted start.
    const float alongV = d > 1 ? 1.0f : 0.0f;
    const float s = (d % 2 != 0 ? 1.0f : -1.0f) * offset;
    const float u = (1.0f - alongV) * s, v = alongV * s;
    particle.pictureRect[0] = u;
    particle.pictureRect[1] = u + 1.0f;
    particle.pictureRect[2] = v;
    particle.pictureRect[3] = v + 1.0f;
    return true;
}
