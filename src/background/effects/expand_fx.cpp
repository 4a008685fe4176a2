/*
 * Each clock step turns the motion type, the forward and back sliders and the fade level into one
 * signed amplitude, and Render uploads it as a pair: growth goes in the first entry, shrinking in
 * the second.
 */
#include "background/effects/expand_fx.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

DS_ExpandFX::DS_ExpandFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 102);
    InitSlider(speed, 0.02f, 0.0f, 50u);
    timing.flags |= 0x1;
    category = 1;
    InitSlider(forward, 0.005f, 0.0f, 50u);
    InitSlider(back, 0.005f, 0.0f, 0u);
}

bool DS_ExpandFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ExpandFX", 2);
    WriteParam(ar, forward);
    WriteParam(ar, back);
    WriteParam(ar, motionType);
    return WriteBody(ar);
}

bool DS_ExpandFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, forward);
    ReadParam(ar, back);
    ReadParamDirect(ar, motionType);
    // An old 0 becomes 2, the triangle swing.
    if (version < 2) motionType.value += 2;
    return DS_CentralBased::Read(ar, ar.ReadClassHeader());
}

void DS_ExpandFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const int type = motionType.value;
    // Example: type 2, forward 0.5, back 0.1: Swing gives Waveform * 0.3 + 0.2, between -0.1 and
    // 0.5, then scaled by the level.
    const float c = type == 0 ? forward.result : type >= 2 ? Swing(type, forward.result, back.result) : -back.result;
    amplitude = c * Level();
}

void DS_ExpandFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadCenter(renderer);
    // Only one entry is non-zero; amplitude 0 takes the else branch and uploads (0, 0).
    if (amplitude > 0.0f)
        SetFloats(effect.Get(), "amplitude", {amplitude, 0.0f});
    else
        SetFloats(effect.Get(), "amplitude", {0.0f, std::fabs(amplitude)});
    DrawWithEffect(renderer);
}
