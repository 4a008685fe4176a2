/*
 * Stores, animates and draws the waterfall effect. AcquireEffect sizes the wave list from the
 * stored count and binds the noise frame and a 2 x 2 grid. Advance then refreshes each wave's
 * shift and translucency, and the noise drift, from the effect time. Render draws one noise pass
 * and one pass per wave over that grid.
 */
#include "background/effects/waterfall_fx.h"

#include <algorithm>
#include <cmath>

#include "background/effects/colour_floats.h"
#include "background/effects/link_frame.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/file_link_io.h"

DS_WaterfallFX::DS_WaterfallFX()
{
    InitSlider(speed, 0.02f, 0.0f, 1u);
    InitSlider(amount, 0.004f, 0.0f, 0u);
    InitSlider(translucency, -0.01f, 1.0f, 0u);
    InitSlider(noiseAmplitude, 0.0001f, 0.0f, 0u);
    InitSlider(spare, 1.0f, 0.0f, 0u);
    InitSlider(threshold, -0.001f, 1.0f, 0u);
}

bool DS_WaterfallFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_WaterfallFX", 1);
    WriteParam(ar, translucency);
    WriteParam(ar, waveCount);
    WriteParam(ar, noiseAmplitude);
    WriteParam(ar, spare);
    WriteParam(ar, threshold);
    WriteImageLink(ar, noiseImage);
    WriteParam(ar, baseColour);
    WriteParam(ar, mode);
    // The body is written at the direction-based level, and Read hands the next class level to
    // that same level.
    return DS_DirectionBased::WriteBody(ar);
}

bool DS_WaterfallFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, translucency);
    ReadParamDirect(ar, waveCount);
    ReadParam(ar, noiseAmplitude);
    ReadParam(ar, spare);
    ReadParam(ar, threshold);
    ReadImageFileLink(ar, noiseImage);
    ReadParamDirect(ar, baseColour);
    ReadParamDirect(ar, mode);
    return DS_DirectionBased::Read(ar, ar.ReadClassHeader());
}

void DS_WaterfallFX::AcquireEffect(IDirect3DTexture9* mask)
{
    // The cap means a large stored count draws at most kMaxWaves passes; a count of 0 leaves no
    // waves, and Render then draws only the noise.
    waves.resize(std::min(waveCount.value, kMaxWaves));
    noiseTexture = CurrentLinkFrame(noiseImage);
    DS_FX_Constructor::AcquireEffect(mask);
    quadMesh.SetGrid(2, 2);
    UpdateQuad();
}

void DS_WaterfallFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const float T = EffectTime();
    const float dx = directionVector.x, dy = directionVector.y;
    // Waves are spaced evenly over one cycle; e.g. 4 waves at T = 0.3 have the phases 0.3, 0.55,
    // 0.8 and 0.05.
    const float step = waves.empty() ? 0.0f : 1.0f / float(waves.size());
    float tk = T;
    for (Wave& wave : waves) {
        const float f = tk - std::trunc(tk);
        wave.shift[0] = -dx * f * amount.result;
        wave.shift[1] = -dy * f * amount.result;
        // Translucency peaks mid-cycle: f = 0.5 gives the full factor and f near 0 or 1 gives
        // almost none, so each band fades in and out as it travels.
        wave.translucency = (1.0f - std::fabs(2.0f * f - 1.0f)) * translucency.result;
        tk += step;
    }
    // A scale of 0 drifts infinitely fast, as stored; where nothing drifts (0/0) it stays.
    const float s = scale.result;
    const auto drift = [s](float d) { return d == 0.0f ? 0.0f : d / s; };
    noiseShift[0] = drift(-dx * 0.1f * T);
    noiseShift[1] = drift(-dy * 0.1f * T);
}

void DS_WaterfallFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& light = Compositor(renderer);
    ID3DXEffect* e = effect.Get();
    e->SetTexture("Mask", ShaderMask());
    e->SetTexture("Background", light.GetBackgroundInput());
    if (mode.value != 0) return;
    // The test is on the stored value, so a stored 0 skips the noise pass whatever its scaled
    // result.
    if (noiseAmplitude.value != 0) {
        const float w = float(light.GetPictureWidth()), h = float(light.GetPictureHeight()), s = scale.result;
        e->SetTexture("NoiseMap", noiseTexture.Get());
        e->SetTechnique("Noise");
        e->SetFloatArray("noise_shift", noiseShift, 2);
        // bump_scale keeps the noise in proportion with the picture; e.g. 1600 x 900 at scale 2
        // gives (0.889, 0.5).
        SetFloats(e, "bump_scale", {DivOrZero(w, h) / s, 1.0f / s});
        e->SetFloat("noise_amplitude", noiseAmplitude.result);
        light.DrawIndexedMeshWithEffect(quadMesh, &e);
    }
    if (waves.empty()) return;
    e->SetTechnique("ColorWaves");
    const D3DXVECTOR3 c = ColourFloats(baseColour.value);
    SetFloats(e, "base_color", {c.x, c.y, c.z});
    e->SetFloat("treshold", threshold.result);
    // Each pass keeps the technique, colour and threshold and changes only the shift and the
    // translucency.
    for (const Wave& wave : waves) {
        e->SetFloatArray("shift", wave.shift, 2);
        e->SetFloat("transluency", wave.translucency);
        light.DrawIndexedMeshWithEffect(quadMesh, &e);
    }
}
