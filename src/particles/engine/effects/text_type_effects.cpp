/*
 * Implements the text type effects. Each Save writes its own header and fields, then the type
 * level (header and duration) and the empty text effect level; each Read follows the same order.
 * Apply receives the glyph's progress and phase. Slide and zoom first run the smooth alpha fade,
 * then slide adds a translation and zoom multiplies a pivot scaling onto the glyph's deformation.
 */
#include "particles/engine/effects/text_type_effects.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "player/timing/time_line.h"

void ZQI_PtclSys_TextEffect::SaveTextEffectLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSys_TextEffect", 1);
}

void ZQI_PtclSys_TextEffect::ReadTextEffectLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
}

void ZQI_PtclSys_TxtTypeEffect::SaveTypeLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSys_TxtTypeEffect", 1);
    WriteParam(ar, duration);
    SaveTextEffectLevel(ar);
}

void ZQI_PtclSys_TxtTypeEffect::ReadTypeLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    // Stores the duration read from the archive and announces it; the header's version is not
    // checked.
    StoreAndAnnounce(duration, ar.ReadUInt());
    ReadTextEffectLevel(ar);
}

// ---- fade ----

bool ZQI_PtclSys_TxtTypeEffect_Fade::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSys_TxtTypeEffect_Fade", 1);
    SaveTypeLevel(ar);
    return true;
}

bool ZQI_PtclSys_TxtTypeEffect_Fade::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadTypeLevel(ar);
    return true;
}

bool ZQI_PtclSys_TxtTypeEffect_Fade::Apply(Particle& particle, float progress, int32_t)
{
    // Progress 0.3 leaves 30% of the alpha.
    particle.channels[kChannelAlpha] *= progress;
    return true;
}

// ---- smooth ----

ZQI_PtclSys_TxtTypeEffectSmooth::ZQI_PtclSys_TxtTypeEffectSmooth()
{
    SetUpSlider(fadeShare, 0.01f, 0.0f, 50);
}

bool ZQI_PtclSys_TxtTypeEffectSmooth::Apply(Particle& particle, float progress, int32_t)
{
    const float share = fadeShare.result;
    // A share of 0 has no fade part: every progress lies beyond it.
    if (progress <= share && share > 0.0f) particle.channels[kChannelAlpha] *= progress / share;
    return true;
}

// ---- slide ----

ZQI_PtclSys_TxtTypeEffect_Slide::ZQI_PtclSys_TxtTypeEffect_Slide()
{
    direction.Set(180, nullptr);
}

bool ZQI_PtclSys_TxtTypeEffect_Slide::Save(DS_IOF_Archive& ar)
{
    // Version 2 writes no fade share, while Read still takes one from version 1 data.
    ar.WriteClassHeader(u"ZQI_PtclSys_TxtTypeEffect_Slide", 2);
    WriteParam(ar, direction);
    WriteParam(ar, distance);
    SaveTypeLevel(ar);
    return true;
}

bool ZQI_PtclSys_TxtTypeEffect_Slide::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadParam(ar, direction);
    ReadParamDirect(ar, distance);
    // Version 1 data stores the fade share between the distance and the type level.
    if (version < 2) ReadParam(ar, fadeShare);
    ReadTypeLevel(ar);
    return true;
}

bool ZQI_PtclSys_TxtTypeEffect_Slide::Apply(Particle& particle, float progress, int32_t phase)
{
    ZQI_PtclSys_TxtTypeEffectSmooth::Apply(particle, progress, phase);
    // k is minus the distance still to go: with a distance of 100, appearing at progress 0 gives k
    // = -100 and at progress 1 gives 0. Disappearing flips the sign, so the glyph leaves along the
    // direction.
    const float k = (progress - 1.0f) * static_cast<float>(distance.value) * (phase == kDisappearing ? -1.0f : 1.0f);
    // Adds to the translation vector, moving the glyph along the direction's axis by k.
    particle.vectors[kVectorTranslation] += D3DXVECTOR3(direction.axis.x, direction.axis.y, direction.axis.z) * k;
    return true;
}

// ---- zoom ----

ZQI_PtclSys_TxtTypeEffect_Zoom::ZQI_PtclSys_TxtTypeEffect_Zoom()
{
    SetUpSlider(startScale, 0.01f, 0.0f, 10);
    SetUpSlider(pivotX, 0.01f, 0.0f, 50);
    SetUpSlider(pivotY, 0.01f, 0.0f, 25);
}

bool ZQI_PtclSys_TxtTypeEffect_Zoom::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSys_TxtTypeEffect_Zoom", 1);
    WriteParam(ar, startScale);
    WriteParam(ar, pivotX);
    WriteParam(ar, pivotY);
    WriteParam(ar, scaleX);
    WriteParam(ar, scaleY);
    SaveTypeLevel(ar);
    return true;
}

bool ZQI_PtclSys_TxtTypeEffect_Zoom::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParam(ar, startScale);
    ReadParam(ar, pivotX);
    ReadParam(ar, pivotY);
    ReadParamDirect(ar, scaleX);
    ReadParamDirect(ar, scaleY);
    ReadTypeLevel(ar);
    return true;
}

bool ZQI_PtclSys_TxtTypeEffect_Zoom::Apply(Particle& particle, float progress, int32_t phase)
{
    ZQI_PtclSys_TxtTypeEffectSmooth::Apply(particle, progress, phase);
    const float start = startScale.result;
    // Runs linearly from the start scale at progress 0 to 1 at progress 1: a start of 0.1 at
    // progress 0.5 gives 0.55.
    const float s = (1.0f - start) * progress + start;
    // A zero flag keeps that axis at 1, so with scaleY at 0 the glyph only widens.
    const float sx = scaleX.value != 0 ? s : 1.0f;
    const float sy = scaleY.value != 0 ? s : 1.0f;
    // The glyph keeps its baseline and line height in the shape vector.
    const D3DXVECTOR3& scale = particle.vectors[kVectorScale];
    const D3DXVECTOR3& line = particle.vectors[kVectorShapeUV];
    // The pivot's x is a fraction of the scale vector's x. Its y starts from the shape vector's x,
    // less the particle's y and a fraction of the line height.
    const D3DXVECTOR3 pivot(pivotX.result * scale.x, line.x - particle.Position().y - pivotY.result * line.y, scale.z);
    D3DXMATRIX to, scaling, back;
    D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
    D3DXMatrixScaling(&scaling, sx, sy, 1.0f);
    D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
    // With D3DX row vectors, to x scaling x back moves the pivot to the origin, scales, and moves
    // it back, so the pivot point itself does not move.
    D3DXMatrixMultiply(&to, &to, &scaling);
    D3DXMatrixMultiply(&to, &to, &back);
    // Multiplied onto the right, so this scaling applies after any deformation already on the
    // glyph.
    D3DXMatrixMultiply(&particle.deformation, &particle.deformation, &to);
    return true;
}
