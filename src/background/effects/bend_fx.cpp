/*
 * Stores and reads the bend's three sliders and motion type ahead of the centre-based body. Each
 * frame, Advance turns the motion type into a signed angle, which Render scales by the level and
 * uploads with the bend strength before drawing the moved grid.
 */
#include "background/effects/bend_fx.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

DS_BendFX::DS_BendFX()
{
    InitSlider(speed, 0.02f, 0.0f, 1u);
    InitSlider(bendAngle, 0.002f, 0.0f, 0u);
    InitSlider(backAngle, 0.002f, 0.0f, 0u);
    InitSlider(bendStrength, 0.02f, 0.0f, 0u);
}

bool DS_BendFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BendFX", 2);
    WriteParam(ar, bendAngle);
    WriteParam(ar, backAngle);
    WriteParam(ar, bendStrength);
    WriteParam(ar, motionType);
    return WriteBody(ar);
}

bool DS_BendFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, bendAngle);
    ReadParam(ar, backAngle);
    ReadParam(ar, bendStrength);
    ReadParamDirect(ar, motionType);
    // For example, a version-1 file storing 0 becomes 3 here, which Advance then treats as a
    // swing.
    if (version < 2) motionType.value += 3;
    // The body follows as its own class header, so Read must take fields in exactly the order Save
    // writes them.
    return DS_CentralBased::Read(ar, ar.ReadClassHeader());
}

void DS_BendFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const int type = motionType.value;
    angle = type == 0 ? -bendAngle.result : type >= 2 ? Swing(type, bendAngle.result, backAngle.result) : bendAngle.result;
}

void DS_BendFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadCenter(renderer);
    // The angle is scaled by the level, so a level of 0 uploads no bend at all.
    effect->SetFloat("Angle", angle * Level());
    effect->SetFloat("Bend", bendStrength.result);
    DrawWithEffectMoved(renderer);
}
