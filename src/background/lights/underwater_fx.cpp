/*
 * Ripples the picture through an HLSL effect. The constructor links the effect and sets the speed
 * and the slider ranges, Save writes the two sliders, and Render uploads frequency, amplitude and
 * time before drawing through the effect.
 */
#include "background/lights/underwater_fx.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"

DS_UnderwaterFX::DS_UnderwaterFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 88);
    speed.Set(25u, nullptr);
    InitSlider(amplitude, 0.000125f, 0.0f, 50u);
    InitSlider(frequency, 0.002f, 0.001f, 50u);
}

void DS_UnderwaterFX::TakeOwnSliders(const DS_UnderwaterFX& other)
{
    TakeSlider(amplitude, other.amplitude);
    TakeSlider(frequency, other.frequency);
}

bool DS_UnderwaterFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_UnderwaterFX", 1);
    WriteParam(ar, amplitude);
    WriteParam(ar, frequency);
    return WriteBody(ar);
}

void DS_UnderwaterFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& c = Compositor(renderer);
    const float w = float(c.GetPictureWidth()), h = float(c.GetPictureHeight());
    // The frequency slider's result is inverted. The horizontal value is then scaled by the
    // picture's aspect ratio; e.g. f 100 on a 1600 x 900 picture gives 177.8 across.
    const float f = 1.0f / frequency.result;
    // A picture of no height but some width gives an infinite frequency, which the source
    // copes with; no picture at all gives 0 / 0, which uploads 0.
    const float across = w == 0.0f && h == 0.0f ? 0.0f : f * w / h;
    SetFloats(effect.Get(), "frequency", {across, f});
    effect->SetFloat("amplitude", amplitude.result);
    effect->SetFloat("time", EffectTime() * 0.08f);
    DrawWithEffect(renderer);
}
