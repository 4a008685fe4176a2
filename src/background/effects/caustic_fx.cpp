/*
 * Saves and reads the caustic pattern's brightness, scale, colour, blend style, layer mode and
 * power ahead of a perspective body. Render uploads time, level-scaled brightness and colour, then
 * draws the background quad. The technique is chosen from the blend style when that style is one
 * of five known values.
 */
#include "background/effects/caustic_fx.h"

#include "background/effects/colour_floats.h"
#include "background/effects/line_distortions_fx.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"

DS_CausticFX::DS_CausticFX()
{
    InitSlider(speed, 0.01f, 0.0f, 100u);
    InitSlider(brightness, 0.25f, 0.0f, 100u);
    InitSlider(patternScaleX, 0.01f, 0.0f, 200u);
    InitSlider(patternScaleY, 0.01f, 0.0f, 200u);
    InitSlider(power, 0.07f, 0.0f, 100u);
}

bool DS_CausticFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_CausticFX", 2);
    WriteParam(ar, brightness);
    WriteParam(ar, patternScaleX);
    WriteParam(ar, patternScaleY);
    WriteParam(ar, colour);
    WriteParam(ar, blendStyle);
    WriteParam(ar, layerMode);
    WriteParam(ar, power);
    // Saves always write version 2 with the perspective body, so a saved file always takes the
    // first branch of Read.
    return DS_PerspectiveBased::WriteBody(ar);
}

bool DS_CausticFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, brightness);
    ReadParam(ar, patternScaleX);
    ReadParam(ar, patternScaleY);
    ReadParamDirect(ar, colour);
    ReadParamDirect(ar, blendStyle);
    ReadParamDirect(ar, layerMode);
    ReadParam(ar, power);
    // Version 1 files carry a line-based body in place of the perspective one.
    if (version > 1) return DS_PerspectiveBased::Read(ar, ar.ReadClassHeader());
    return DS_LineBased::Read(ar, ar.ReadClassHeader());
}

void DS_CausticFX::AcquireEffect(IDirect3DTexture9* mask) { AcquireWithLineGrid(*this, mask); }

D3DXHANDLE DS_CausticFX::StyleTechnique(int style)
{
    static const char* const kTechniques[] = {"Blend_Normal", "Blend_Screen", "Blend_ColorDodge", "Linear_Dodge",
                                              "Blend_Sum"};
    // For example, style 2 gives "Blend_ColorDodge"; styles below 0 or above 4 give null.
    return style >= 0 && style < 5 ? kTechniques[style] : nullptr;
}

void DS_CausticFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadPerspective(renderer);
    ID3DXEffect* e = effect.Get();
    SetFloats(e, "cauScale", {patternScaleX.result, patternScaleY.result});
    e->SetFloat("fTime", EffectTime());
    // A level of 0 uploads zero brightness, whatever the slider's value.
    e->SetFloat("fBrightness", brightness.result * Level());
    e->SetFloat("fPower", power.result);
    const D3DXVECTOR3 c = ColourFloats(colour.value);
    // The colour converts to three floats, and alpha is always 1.
    SetFloats(e, "BlendColor", {c.x, c.y, c.z, 1.0f});
    DS_2D_Light& light = Compositor(renderer);
    e->SetTexture("Mask", ShaderMask());
    e->SetTexture("Background", light.GetBackgroundInput());
    // Other styles draw with whatever technique the effect has current.
    if (D3DXHANDLE technique = StyleTechnique(blendStyle.value)) e->SetTechnique(technique);
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &e);
}
