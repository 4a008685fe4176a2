/*
 * Implements three lighting effects. DS_LightFX multiplies intensity, a flicker pulse and the
 * level into "multiplier", then draws through DrawWithEffect. DS_LightFX_II puts intensity, level
 * and pulse into the alpha of a colour, picks one of five blend techniques, and draws the
 * compositor's quad through DrawBlend. DS_LightWaveFX reuses that draw, but first, in Advance, it
 * places a band between two points. Each Save writes its own level before its parent's, and each
 * Read reads the same order back.
 */
#include "background/effects/light_fx.h"

#include <cmath>

#include "background/effects/light_colour_shared.h"
#include "framework/archive/archive.h"
#include "framework/noise/noise.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/resources/file_link_io.h"

namespace {

// (sin(0.2 T) + 1) / 2: the smooth pulse, 0 to 1.
float SmoothPulse(float t) { return (float(std::sin(double(0.2f * t))) + 1.0f) * 0.5f; }

// Two octaves of noise moved into 0 to 1.
float NoisePulse(float t) { return (float(OctaveNoise1D(2, double(10.0f * t), 75.0, 0.5)) + 1.0f) * 0.5f; }

// The threshold is strict, so a pulse of exactly 0.5 gives 0.
float OnOff(float pulse) { return pulse > 0.5f ? 1.0f : 0.0f; }

}  // namespace

// ---- DS_LightFX

DS_LightFX::DS_LightFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 76);
    speed.Set(40u, nullptr);
    timing.flags |= 0x1;
    category = 1;
    InitSlider(intensity, 0.01f, 0.0f, 40u);
}

bool DS_LightFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_LightFX", 1);
    WriteParam(ar, intensity);
    WriteParam(ar, flickerMode);
    return WriteBody(ar);
}

bool DS_LightFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, intensity);
    ReadParamDirect(ar, flickerMode);
    // The version is ignored: every record is read with one layout.
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

float DS_LightFX::Flicker() const
{
    const float t = EffectTime();
    if (flickerMode.value >= 2) return NoisePulse(t);
    const float pulse = SmoothPulse(t);
    // At time 0 the smooth pulse is 0.5. Mode 0 returns 0.5, and mode 1 turns it into 0.
    return flickerMode.value == 1 ? OnOff(pulse) : pulse;
}

void DS_LightFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    // For example, intensity 0.4 with a pulse of 0.5 at level 1 gives a multiplier of 0.2.
    effect->SetFloat("multiplier", intensity.result * Flicker() * Level());
    DrawWithEffect(renderer);
}

// ---- DS_LightFX_II

DS_LightFX_II::DS_LightFX_II() { InitSlider(intensity, 0.01f, 0.0f, 0u); }

void DS_LightFX_II::WriteLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_LightFX_II", kVersion);
    WriteParam(ar, intensity);
    WriteParam(ar, waveType);
    WriteParam(ar, blendTechnique);
    WriteParam(ar, colour);
    WriteParam(ar, layerChoice);
}

bool DS_LightFX_II::Save(DS_IOF_Archive& ar)
{
    WriteLevel(ar);
    return WriteBody(ar);
}

bool DS_LightFX_II::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, intensity);
    ReadParamDirect(ar, waveType);
    ReadParamDirect(ar, blendTechnique);
    colour.value = ar.ReadDword();
    // Records before version 3 keep layerChoice 0, so such an effect switches the layer itself.
    if (version > 2) ReadParamDirect(ar, layerChoice);
    // The old-source patch comes after the parent level is read, so within this call it is the
    // last write to effectLink and blendTechnique.
    const bool result = DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
    if (version < 2) {
        // Old records draw from the old source, whose formula 3 is now 4.
        effectLink = DS_HLSLEffectFile(kModule, kOldSourceId);
        if (blendTechnique.value == 3) blendTechnique.value = 4;
    }
    return result;
}

void DS_LightFX_II::AcquireEffect(IDirect3DTexture9* mask) { AcquireEffectWithGrid(*this, mask); }

float DS_LightFX_II::Pulse() const
{
    const float t = EffectTime();
    switch (waveType.value) {
    case 1:
        return SmoothPulse(t);
    case 2:
        return OnOff(SmoothPulse(t));
    case 3:
        return NoisePulse(t);
    default:
        // The default case makes wave type 0, and any unknown type, a steady full-strength light.
        return 1.0f;
    }
}

const char* DS_LightFX_II::BlendTechnique(std::int32_t technique)
{
    static const char* const kNames[] = {"Blend_Normal", "Blend_Screen", "Blend_ColorDodge", "Linear_Dodge",
                                         "Blend_Sum"};
    // The bounds check turns -1 or 5 into null. For example, 3 gives "Linear_Dodge".
    return technique >= 0 && technique < 5 ? kNames[technique] : nullptr;
}

void DS_LightFX_II::DrawBlend(DS_ABRender& renderer)
{
    // Sets no technique and no "Scale": the caller must choose the technique before calling.
    DS_2D_Light& c = Compositor(renderer);
    effect->SetTexture("Mask", ShaderMask());
    effect->SetTexture("Background", c.GetBackgroundInput());
    ID3DXEffect* e = effect.Get();
    c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
}

void DS_LightFX_II::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    // The alpha carries intensity times level times pulse; the colour's red, green and blue stay
    // as chosen.
    SetColour(effect.Get(), "BlendColor", colour.value, intensity.result * Level() * Pulse());
    // An unknown formula keeps whatever technique the effect has.
    if (const char* technique = BlendTechnique(blendTechnique.value)) effect->SetTechnique(technique);
    DrawBlend(renderer);
}

// ---- DS_LightWaveFX

DS_LightWaveFX::DS_LightWaveFX() { InitSlider(speed, 0.02f, 0.0f, speed.value); }

bool DS_LightWaveFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_LightWaveFX", kWaveVersion);
    WriteParam(ar, startPoint);
    WriteParam(ar, endPoint);
    WriteParam(ar, waveLength);
    WriteParam(ar, oneWay);
    WriteLevel(ar);
    return WriteBody(ar);
}

bool DS_LightWaveFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParamDirect(ar, startPoint);
    ReadParamDirect(ar, endPoint);
    ReadParamDirect(ar, waveLength);
    if (version > 1) ReadParamDirect(ar, oneWay);
    return DS_LightFX_II::Read(ar, ar.ReadClassHeader());
}

void DS_LightWaveFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    // With wave type 0 the band's place between the points is the level itself.
    float d = Level();
    if (waveType.value != 0) {
        // Asks for the waveform one above the wave type.
        float g = Waveform(waveType.value + 1);
        // One way: the half of the swing that runs back is turned round.
        if (oneWay.value != 0 && waveType.value < 3 && std::cos(double(phase.result + EffectTime())) < 0.0) g = -g;
        // Maps g from -1..1 into 0..1: -1 gives 0, 0 gives 0.5, and 1 gives 1.
        d = (g + 1.0f) * 0.5f;
    }
    const D3DXVECTOR3& a = startPoint.value;
    const D3DXVECTOR3& b = endPoint.value;
    // Linear interpolation between the two points. For example, d 0.25 from (0,0,0) to (100,0,0)
    // gives (25,0,0).
    wavePosition = a + (b - a) * d;
    const D3DXVECTOR3 back = a - b;
    // The direction points from the end back towards the start.
    D3DXVec3Normalize(&waveDirection, &back);
}

void DS_LightWaveFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    SetFloats(e, "WaveDir", {waveDirection.x, waveDirection.y});
    SetFloats(e, "WavePos", {wavePosition.x, wavePosition.y});
    const RenderContext* context = GetThreadRenderContext();
    // Without a render context, the size uploads as 0, 0.
    SetFloats(e, "BgSize", {context ? context->pictureWidth : 0.0f, context ? context->pictureHeight : 0.0f});
    // A wave length of 0 uploads an infinite frequency; the source then lights evenly.
    e->SetFloat("WaveFreq", 3.1415927f / float(waveLength.value));
    // Type 0 moves the band by the level, so the level leaves the light's strength alone.
    const float alpha = waveType.value != 0 ? intensity.result * Level() : intensity.result;
    SetColour(e, "BlendColor", colour.value, alpha);
    // The band always uses "Blend_Normal"; the stored blend formula is not applied here.
    e->SetTechnique("Blend_Normal");
    DrawBlend(renderer);
}
