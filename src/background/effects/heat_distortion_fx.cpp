/*
 * Builds the heat distortion effect: three sliders, a version 3 record, and a per-frame upload.
 * Render uploads the line and perspective parameters, the scaled strength, the shimmer offset and
 * an aspect-corrected bump scale, then draws through DrawWithEffectMoved. The bump texture it
 * binds is the one AcquireEffect fetched.
 */
#include "background/effects/heat_distortion_fx.h"

#include "background/effects/line_distortions_fx.h"
#include "background/effects/link_frame.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"

DS_HeatDistortion::DS_HeatDistortion()
{
    InitSlider(shimmerSpeed, 0.001f, 0.0f, 1u);
    InitSlider(strength, 0.002f, 0.0f, 0u);
    InitSlider(bumpScale, -0.009f, 1.0f, 0u);
}

bool DS_HeatDistortion::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_HeatDistortion", 3);
    WriteParam(ar, shimmerSpeed);
    WriteParam(ar, strength);
    WriteParam(ar, bumpScale);
    return DS_PerspectiveBased::WriteBody(ar);
}

bool DS_HeatDistortion::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, shimmerSpeed);
    ReadParam(ar, strength);
    ReadParam(ar, bumpScale);
    // Only version 3 and later continue into the perspective level.
    if (version >= 3) return DS_PerspectiveBased::Read(ar, ar.ReadClassHeader());
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_HeatDistortion::AcquireEffect(IDirect3DTexture9* mask)
{
    AcquireWithLineGrid(*this, mask);
    bumpTexture = CurrentLinkFrame(DS_ImageFileLink(kModule, kBumpImage));
}

void DS_HeatDistortion::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    shimmerSpeed.Advance(t);
}

void DS_HeatDistortion::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadLineParams(renderer);
    UploadPerspective(renderer);
    ID3DXEffect* e = effect.Get();
    // The strength is scaled by 0.05, so a result of 0.2 uploads 0.01.
    e->SetFloat("stenght", strength.result * 0.05f);
    const float shimmer = shimmerSpeed.total;
    // The shimmer clock's running total drives both axes with opposite signs, so the bump scrolls
    // diagonally.
    SetFloats(e, "Offset", {shimmer, -shimmer});
    DS_2D_Light& light = Compositor(renderer);
    const float w = float(light.GetPictureWidth()), h = float(light.GetPictureHeight());
    // The y scale is multiplied by height over width, so the bump keeps its proportions. For
    // example, 1920 x 1080 at 0.5 gives {0.5, 0.28125}.
    SetFloats(e, "bump_scale", {bumpScale.result, bumpScale.result * DivOrZero(h, w)});
    e->SetTexture("Bumpmap", bumpTexture.Get());
    DrawWithEffectMoved(renderer);
}
