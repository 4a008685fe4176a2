/*
 * Implements a push along a direction and a wave across a tilted frame. DS_MoveFX turns the motion
 * type, the amounts and the level into a two-float displacement in Advance. Render only uploads
 * that displacement as "Direction" before the full-screen draw. DS_TavriskLinear places its frame
 * centre when it acquires, then on each Render uploads the common parameters, the rotation
 * matrices about the frame, tilt and depth, direction and shift, and draws through
 * DrawWithEffectMoved. Both read their own fields before passing the rest of the record to the
 * direction base.
 */
#include "background/effects/move_fx.h"

#include "background/effects/central_based.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/resources/doc_canvas.h"

// ---- DS_MoveFX

DS_MoveFX::DS_MoveFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 91);
    InitSlider(speed, 0.02f, 0.0f, 50u);
    InitSlider(amount, 0.0002f, 0.0f, 50u);
    InitSlider(back, 0.0002f, 0.0f, 0u);
    timing.flags |= 0x1;
    category = 1;
}

bool DS_MoveFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_MoveFX", 3);
    WriteParam(ar, motionType);
    WriteParam(ar, back);
    return WriteBody(ar);
}

bool DS_MoveFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParamDirect(ar, motionType);
    if (version > 1) ReadParam(ar, back);
    const bool read = DS_DirectionBased::Read(ar, ar.ReadClassHeader());
    // This runs after the base read, so amount already holds its stored value when back takes it.
    if (version < 2) TakeSlider(back, amount);
    // Versions 1 and 2 stored the type three lower, so a stored 0 becomes 3.
    if (version < 3) motionType.value += 3;
    return read;
}

void DS_MoveFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const int type = motionType.value;
    const float c = type == 0 ? amount.result : type >= 2 ? Swing(type, amount.result, back.result) : -amount.result;
    const float level = Level();
    // The sign sends the picture against the direction. For example, type 0 with amount 0.01,
    // direction (1,0) and level 1 gives (-0.01, 0).
    displacement[0] = -directionVector.x * c * level;
    displacement[1] = -directionVector.y * c * level;
}

void DS_MoveFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    effect->SetFloatArray("Direction", displacement, 2);
    DrawWithEffect(renderer);
}

// ---- DS_TavriskLinear

DS_TavriskLinear::DS_TavriskLinear()
{
    InitSlider(speed, 0.1f, 0.0f, 1u);
    InitSlider(amount, 0.002f, 0.0f, 0u);
    InitSlider(depth, 0.01f, 0.0f, 100u);
}

bool DS_TavriskLinear::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TavriskLinear", 2);
    WriteParam(ar, tilt);
    WriteParam(ar, depth);
    WriteParam(ar, frameDirection);
    WriteParam(ar, frameCentre);
    return WriteBody(ar);
}

bool DS_TavriskLinear::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version > 1) {
        ReadParam(ar, tilt);
        ReadParam(ar, depth);
        ReadParamDirect(ar, frameDirection);
        // The derived vectors are refreshed right after the raw read, so they match the stored
        // direction.
        frameDirection.UpdateVectors();
        ReadParamDirect(ar, frameCentre);
        // This marks the centre as read, but AcquireEffect still replaces it while keepGuid is
        // false.
        centrePlaced = true;
    }
    return DS_DirectionBased::Read(ar, ar.ReadClassHeader());
}

void DS_TavriskLinear::AcquireEffect(IDirect3DTexture9* mask)
{
    if (!keepGuid || !centrePlaced) {
        const DocCanvas& canvas = GetCurrentDocCanvas();
        keepGuid = true;
        centrePlaced = true;
        // Both flags are now set, so later acquires keep this centre. For example, a 1920 x 1080
        // canvas gives (960, 540, 0).
        frameCentre.Set(D3DXVECTOR3(float(canvas.width) * 0.5f, float(canvas.height) * 0.5f, 0.0f), nullptr);
    }
    DS_FX_Constructor::AcquireEffect(mask);
    quadMesh.SetGrid(2, 2);
    UpdateQuad();
}

void DS_TavriskLinear::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    SetCommonParams(renderer);
    ID3DXEffect* e = effect.Get();
    UploadRotationMatrices(renderer, e, float(frameDirection.value), frameCentre.value);
    // A depth of 0 uploads an infinite factor; the source reads it as a flat frame.
    SetFloats(e, "PerspectivePrm", {tilt.result, 1.0f / depth.result});
    // The direction is scaled by the amount on both axes.
    SetFloats(e, "Direction", {directionVector.x * amount.result, directionVector.y * amount.result});
    e->SetFloat("Shift", Shift());
    DrawWithEffectMoved(renderer);
}
