/*
 * Stores and draws the two periodic centre-based distortions. Both upload the shared centre before
 * their own values and draw through the grid-based effect. Save writes each class's own values
 * ahead of the shared body. Read takes them in the same order, then reads the next class level as
 * a centre-based effect.
 */
#include "background/effects/tavrisk_fx.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

// ---- DS_TavriskRadial

DS_TavriskRadial::DS_TavriskRadial()
{
    InitSlider(speed, 0.1f, 0.0f, 1u);
    InitSlider(amplitude, 0.005f, 0.0f, 0u);
}

bool DS_TavriskRadial::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TavriskRadial", 2);
    WriteParam(ar, amplitude);
    WriteParam(ar, outward);
    return WriteBody(ar);
}

bool DS_TavriskRadial::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, amplitude);
    // Versions below 2 have no direction field, so nothing is read and the direction is forced
    // inwards rather than left at whatever the object held.
    if (version < 2)
        outward.value = 0;
    else
        ReadParamDirect(ar, outward);
    return DS_CentralBased::Read(ar, ar.ReadClassHeader());
}

void DS_TavriskRadial::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadCenter(renderer);
    const float a = amplitude.result;
    // The direction decides which shader component carries the amplitude: x when outward, y when
    // inward, with the other component at 0.
    if (outward.value != 0)
        SetFloats(effect.Get(), "Amplitude", {a, 0.0f});
    else
        SetFloats(effect.Get(), "Amplitude", {0.0f, a});
    effect->SetFloat("Shift", Shift());
    DrawWithEffectMoved(renderer);
}

// ---- DS_TavriskVortical

DS_TavriskVortical::DS_TavriskVortical()
{
    InitSlider(speed, 0.1f, 0.0f, 1u);
    InitSlider(ellipseDeform, 0.001f, 0.0f, 0u);
    InitSlider(amplitude, 0.005f, 0.0f, 0u);
}

bool DS_TavriskVortical::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TavriskVortical", 1);
    WriteParam(ar, ellipseDeform);
    WriteParam(ar, axis);
    WriteParam(ar, reverse);
    WriteParam(ar, amplitude);
    return WriteBody(ar);
}

bool DS_TavriskVortical::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, ellipseDeform);
    ReadParamDirect(ar, axis);
    ReadParamDirect(ar, reverse);
    ReadParam(ar, amplitude);
    return DS_CentralBased::Read(ar, ar.ReadClassHeader());
}

void DS_TavriskVortical::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadCenter(renderer);
    ID3DXEffect* e = effect.Get();
    D3DXMATRIX turn, back;
    // turn and back are rotations by the axis angle and by its negative, so each undoes the other;
    // e.g. axis 90 gives a quarter turn and its inverse.
    D3DXMatrixRotationZ(&turn, float(axis.value) * 3.1415927f / 180.0f);
    D3DXMatrixRotationZ(&back, float(axis.value) * (-3.1415927f) / 180.0f);
    e->SetMatrix("r_matrix2", &turn);
    e->SetMatrix("r_matrix3", &back);
    e->SetFloat("ElipsDeform", ellipseDeform.result);
    e->SetFloat("Amplitude", reverse.value == 1 ? -amplitude.result : amplitude.result);
    e->SetFloat("Shift", Shift());
    DrawWithEffectMoved(renderer);
}
