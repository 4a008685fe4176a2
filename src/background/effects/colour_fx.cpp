/*
 * Computes per-frame colour values for four recolouring effects and uploads them to their shaders.
 * Advance derives the factors from the effect time, the level and a waveform choice, and Render
 * only uploads what Advance left, so Advance must run first. DS_SaturationWaveFX projects the
 * area's corners onto the sweep direction to find the band's range and position. DS_SaturationFX
 * reuses that class's storage and rendering but replaces its Advance with a pulse. DS_DayToNight
 * fades its tint in with the level.
 */
#include "background/effects/colour_fx.h"

#include <algorithm>
#include <cmath>

#include "background/effects/light_colour_shared.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"

namespace {

// A factor below 1 darkens (f, 0); above 1 it moves towards white (2 - f, f - 1).
std::vector<float> ShiftPair(float factor)
{
    // Example: 0.5 gives (0.5, 0), 1 gives (1, 0) and 1.5 gives (0.5, 0.5).
    if (factor < 1.0f) return {factor, 0.0f};
    return {2.0f - factor, factor - 1.0f};
}

D3DXVECTOR2 ContextSize()
{
    const RenderContext* context = GetThreadRenderContext();
    return context ? D3DXVECTOR2(context->pictureWidth, context->pictureHeight) : D3DXVECTOR2(0.0f, 0.0f);
}

// Stays in [0, 1) for finite t, negative t included: -0.25 gives 0.75.
float Fraction(float t) { return t - std::floor(t); }

// Whether the whole part of t is odd; false for a time that is not finite.
bool OddUnit(float t) { return std::fmod(std::floor(double(t)), 2.0) == 1.0; }

}  // namespace

// ---- DS_ColorShiftFX

DS_ColorShiftFX::DS_ColorShiftFX()
{
    InitSlider(speed, 0.02f, 0.0f, 50u);
    InitSlider(amplitude, 0.005f, 0.0f, 50u);
    InitSlider(hueTurn, 0.01f, 0.0f, 0u);
    InitSlider(saturationChange, 0.01f, -1.0f, 100u);
    InitSlider(valueChange, 0.01f, -1.0f, 100u);
}

bool DS_ColorShiftFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ColorShiftFX", 1);
    WriteParam(ar, waveType);
    WriteParam(ar, amplitude);
    WriteParam(ar, hueTurn);
    WriteParam(ar, saturationChange);
    WriteParam(ar, valueChange);
    return WriteBody(ar);
}

bool DS_ColorShiftFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, waveType);
    ReadParam(ar, amplitude);
    ReadParam(ar, hueTurn);
    ReadParam(ar, saturationChange);
    ReadParam(ar, valueChange);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_ColorShiftFX::Advance(float t)
{
    const float level = Level();
    const float time = EffectTime();
    // Example: a saturation change of -0.5 at level 1 gives a factor of 0.5, which ShiftPair sends
    // as (0.5, 0).
    saturationFactor = saturationChange.result * level + 1.0f;
    valueFactor = valueChange.result * level + 1.0f;
    float g = 0.0f;
    switch (waveType.value) {
    case 0:
        break;
    case 1: {
        // The shift is on in every second unit of time.
        const float h = OddUnit(time) ? 1.0f : 0.0f;
        // With h = 0 both factors fall back to 1 and g to 0. Negative times never count as odd,
        // since fmod keeps the sign: the unit -1 gives -1, not 1.
        saturationFactor = (saturationFactor - 1.0f) * h + 1.0f;
        valueFactor = (valueFactor - 1.0f) * h + 1.0f;
        g = amplitude.result * h;
        break;
    }
    case 5:
        // A steady hue turn of one unit per 2 pi of effect time; the amplitude is not used in this
        // case.
        g = time / 6.2831855f;
        break;
    default:
        g = Waveform(waveType.value) * amplitude.result;
        break;
    }
    // The level scales the whole turn, the constant part included, so level 0 gives no turn.
    colourShift = (hueTurn.result + g) * level;
    DS_FX_Constructor::Advance(t);
}

void DS_ColorShiftFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    // Before any Advance both factors are 0, which ShiftPair sends as (0, 0).
    effect->SetFloat("color_shift", colourShift);
    effect->SetFloatArray("val_shift", ShiftPair(valueFactor).data(), 2);
    effect->SetFloatArray("sat_shift", ShiftPair(saturationFactor).data(), 2);
    DrawWithEffect(renderer);
}

// ---- DS_SaturationWaveFX

DS_SaturationWaveFX::DS_SaturationWaveFX()
{
    InitSlider(speed, 0.01f, 0.0f, 50u);
    InitSlider(band, 0.01f, 0.0f, 50u);
    InitSlider(saturation, 0.01f, 0.0f, 100u);
}

void DS_SaturationWaveFX::WriteLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_SaturationWaveFX", 1);
    WriteParam(ar, waveType);
    WriteParam(ar, band);
    WriteParam(ar, saturation);
    WriteParam(ar, sweepDirection);
    WriteParam(ar, waveLength);
}

bool DS_SaturationWaveFX::Save(DS_IOF_Archive& ar)
{
    WriteLevel(ar);
    return WriteBody(ar);
}

bool DS_SaturationWaveFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, waveType);
    ReadParam(ar, band);
    ReadParam(ar, saturation);
    ReadParamDirect(ar, sweepDirection);
    sweepDirection.UpdateVectors();
    ReadParamDirect(ar, waveLength);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_SaturationWaveFX::AcquireEffect(IDirect3DTexture9* mask) { AcquireEffectWithGrid(*this, mask); }

void DS_SaturationWaveFX::Advance(float t)
{
    // Unlike DS_ColorShiftFX, the clock steps first, so the band follows the time after this
    // frame's step.
    DS_FX_Constructor::Advance(t);
    toMaximum = true;
    const D3DXVECTOR4& d = sweepDirection.direction;
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3& c = area.corners[i].value;
        // Each corner is projected on the direction with its y negated, as in the uploaded
        // WaveDir. low and high become the smallest and largest projections.
        const float p = c.x * d.x - c.y * d.y + c.z * d.z;
        low = i == 0 ? p : std::min(low, p);
        high = i == 0 ? p : std::max(high, p);
    }
    rangeMin = low;
    // The range runs one wave length past the far corner. Example: direction (1, 0) over an area
    // from x = 100 to 500 with wave length 100 gives 100 to 600, and v = 0.5 puts the band at
    // (350, 0).
    rangeMax = high + float(waveLength.value);
    const D3DXVECTOR2 along(d.x, -d.y);
    const D3DXVECTOR2 a = along * rangeMin, b = along * rangeMax;
    const float time = EffectTime();
    float s = time;
    switch (waveType.value) {
    case 0:
        s = 1.0f;
        break;
    case 1:
        s = Fraction(time);
        // In a sawtooth the band crosses the range once per unit, and odd units swap SatMax and
        // SatMin in Render.
        toMaximum = !OddUnit(time);
        break;
    case 2:
        // This is a triangle wave, 0 at whole times and 1 at half times; time 0.25 gives 0.5.
        s = 1.0f - 2.0f * std::fabs(Fraction(time) - 0.5f);
        break;
    default:
        // Any other type uses the raw effect time without wrapping, so at level 1 the band passes
        // the range end once time exceeds 1.
        break;
    }
    const float v = s * Level();
    wavePosition = D3DXVECTOR3(a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v, 0.0f);
    saturationValue = saturation.result;
}

void DS_SaturationWaveFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    const D3DXVECTOR2 size = ContextSize();
    SetFloats(e, "BgSize", {size.x, size.y});
    SetFloats(e, "WaveDir", {sweepDirection.direction.x, -sweepDirection.direction.y});
    SetFloats(e, "WavePos", {wavePosition.x, wavePosition.y});
    // A wave length of 0 uploads an infinite frequency; the source then has no band.
    e->SetFloat("WaveFreq", 3.1415927f / float(waveLength.value));
    e->SetFloat("SatMax", toMaximum ? saturationValue : 0.0f);
    e->SetFloat("SatMin", toMaximum ? 0.0f : saturationValue);
    e->SetTexture("Mask", ShaderMask());
    e->SetTexture("Background", Compositor(renderer).GetBackgroundInput());
    DrawWithEffectMoved(renderer);
}

// ---- DS_SaturationFX

DS_SaturationFX::DS_SaturationFX()
{
    waveLength.value = 0u;
    InitSlider(speed, 0.1f, 0.0f, speed.value);
}

bool DS_SaturationFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_SaturationFX", 1);
    WriteLevel(ar);
    return WriteBody(ar);
}

bool DS_SaturationFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // The stored wave length that the next level reads replaces this 0.
    waveLength.value = 0u;
    InitSlider(speed, 0.1f, 0.0f, speed.value);
    return DS_SaturationWaveFX::Read(ar, ar.ReadClassHeader());
}

void DS_SaturationFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    // The waveform is taken one type further on than the stored number, and type 0 keeps the full
    // saturation.
    const float c = waveType.value == 0 ? 1.0f : (1.0f - Waveform(waveType.value + 1)) * 0.5f;
    saturationValue = saturation.result * c * Level();
    // rangeMin, rangeMax and toMaximum are left as they were. With toMaximum at its initial true,
    // Render sends the pulse as SatMax and 0 as SatMin.
    wavePosition = D3DXVECTOR3(ContextSize().x, 0.0f, 0.0f);
}

// ---- DS_DayToNight

DS_DayToNight::DS_DayToNight() { InitSlider(desaturation, 0.01f, 0.0f, 0u); }

bool DS_DayToNight::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_DayToNight", 1);
    WriteParam(ar, multiplyColour);
    WriteParam(ar, softLight.hue);
    WriteParam(ar, softLight.saturation);
    WriteParam(ar, softLight.brightness);
    // The soft-light colour's four floats are written raw after its hue, saturation and
    // brightness, and Read takes them in the same order.
    for (float f : {softLight.r, softLight.g, softLight.b, softLight.a}) ar.WriteFloat(f);
    WriteParam(ar, desaturation);
    return WriteBody(ar);
}

bool DS_DayToNight::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    multiplyColour.value = ar.ReadDword();
    ReadParamDirect(ar, softLight.hue);
    ReadParamDirect(ar, softLight.saturation);
    ReadParamDirect(ar, softLight.brightness);
    for (float* f : {&softLight.r, &softLight.g, &softLight.b, &softLight.a}) ar.ReadFloat(*f);
    ReadParam(ar, desaturation);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_DayToNight::AcquireEffect(IDirect3DTexture9* mask) { AcquireEffectWithGrid(*this, mask); }

void DS_DayToNight::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    SetCommonParams(renderer);
    ID3DXEffect* e = effect.Get();
    SetColour(e, "mul_color", multiplyColour.value, 1.0f);
    SetFloats(e, "soft_light_color", {softLight.r, softLight.g, softLight.b, softLight.a});
    // Eases the fade: level 0 gives 0, level 0.5 gives 0.707 and level 1 gives 1.
    e->SetFloat("Fade", float(std::sin(double(Level() * 1.5707964f))));
    e->SetFloat("Disaturate", desaturation.result);
    DrawWithEffectMoved(renderer);
}
