/*
 * Sets up, stores and draws the radial ripple effect. Save writes version 3 with the four ripple
 * values ahead of the shared body. Read takes those values only for versions above 1, then reads
 * the next class level as a centre-based effect. Render gives the shader a picture-relative scale
 * and centre, the wavelength inverted as a frequency, an amplitude scaled by the level and a
 * signed clock.
 */
#include "background/effects/radial_wave_fx.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_canvas.h"

DS_RadialWaveFX::DS_RadialWaveFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 103);
    speed.Set(50u, nullptr);
    timing.flags |= 0x1;
    category = 1;
    InitSlider(amplitude, 0.00025f, 0.0f, 50u);
    InitSlider(wavelength, 0.0001f, 0.001f, 50u);
    InitSlider(ringScale, 1.0f, 25.0f, 50u);
}

bool DS_RadialWaveFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_RadialWaveFX", 3);
    WriteParam(ar, amplitude);
    WriteParam(ar, wavelength);
    WriteParam(ar, ringScale);
    WriteParam(ar, timeSign);
    return WriteBody(ar);
}

bool DS_RadialWaveFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version > 1) {
        ReadParam(ar, amplitude);
        ReadParam(ar, wavelength);
        ReadParam(ar, ringScale);
        ReadParamDirect(ar, timeSign);
    }
    return DS_CentralBased::Read(ar, ar.ReadClassHeader());
}

void DS_RadialWaveFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& c = Compositor(renderer);
    const float w = float(c.GetPictureWidth()), h = float(c.GetPictureHeight());
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const D3DXVECTOR3 o = MovedBy();
    ID3DXEffect* e = effect.Get();
    // The vertical scale is 75 / ringScale times the picture's height over its width; e.g.
    // ringScale 25 on a 1600 x 900 picture gives 3 x 900 / 1600 = 1.6875.
    SetFloats(e, "bg_scale_factor", {1.0f, DivOrZero(75.0f / ringScale.result * h, w)});
    SetFloats(e, "center", {DivOrZero(centre.value.x + o.x, float(canvas.width)),
                            DivOrZero(centre.value.y + o.y, float(canvas.height))});
    e->SetFloat("frequency", 1.0f / wavelength.result);
    e->SetFloat("amplitude", amplitude.result * Level());
    // A nonzero timeSign runs the clock forward at 0.08 per unit of effect time; zero runs it
    // backward.
    e->SetFloat("time", EffectTime() * (timeSign.value != 0 ? 0.08f : -0.08f));
    DrawWithEffect(renderer);
}
