/*
 * Draws a drifting cloud picture over the effect's own 2 x 2 quad, with the perspective projection
 * kept in CloudProjectionParams and stored inside the cloud's archive level. AcquireEffect takes
 * the picture's current frame and builds the grid. UpdateQuad fills the vertices and records where
 * the area lies on the canvas. Render then uploads the scale, colours, drift, mask placement and
 * projection before drawing with the offset.
 */
#include "background/effects/cloud_fx.h"

#include "background/effects/colour_floats.h"
#include "background/effects/link_frame.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/file_link_io.h"

// ---- CloudProjectionParams

CloudProjectionParams::CloudProjectionParams()
{
    InitSlider(slant, 0.02f, 1.0f, 0u);
    InitSlider(height, 0.25f, 0.0f, 0u);
    InitSlider(shift, 0.01f, 0.0f, 0u);
    InitSlider(spare1, 0.1f, 1.0f, 0u);
    InitSlider(spare2, 0.01f, 0.0f, 0u);
}

void CloudProjectionParams::Write(DS_IOF_Archive& ar)
{
    WriteParam(ar, slant);
    WriteParam(ar, height);
    WriteParam(ar, shift);
    WriteParam(ar, flip);
    WriteParam(ar, spare1);
    WriteParam(ar, spare2);
}

void CloudProjectionParams::Read(DS_IOF_Archive& ar)
{
    // flip is read directly while the sliders go through ReadParam; the order must match Write
    // field for field.
    ReadParam(ar, slant);
    ReadParam(ar, height);
    ReadParam(ar, shift);
    ReadParamDirect(ar, flip);
    ReadParam(ar, spare1);
    ReadParam(ar, spare2);
}

void CloudProjectionParams::Upload(ID3DXEffect* effect) const
{
    if (!effect) return;
    // The slant is at least 1 for every slider value.
    const float s = slant.result;
    // Example: slant 1 gives 0 and slant 2 gives 0.5; height 1 with slant 2 gives PY_TransformH
    // 1.5.
    effect->SetFloat("PX_Transform", (s - 1.0f) / s);
    effect->SetFloat("PY_TransformH", height.result / s + 1.0f);
    effect->SetFloat("PY_TransformZ", height.result);
    const bool flipped = flip.value != 0;
    SetFloats(effect, "tex_shift", {1.0f, flipped ? -1.0f : 1.0f, -shift.result, flipped ? 1.0f : 0.0f});
}

// ---- DS_CloudFX

DS_CloudFX::DS_CloudFX()
{
    InitSlider(speed, 0.001f, 0.0f, 1u);
    InitSlider(scale, 0.008f, 0.0f, 50u);
    InitSlider(threshold, 0.02f, 1.0f, 0u);
    InitSlider(density, 0.02f, 0.0f, 0u);
}

bool DS_CloudFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_CloudFX", 1);
    WriteParam(ar, firstColour);
    WriteParam(ar, secondColour);
    WriteImageLink(ar, cloudImage);
    WriteImageLink(ar, spareImage);
    WriteParam(ar, threshold);
    WriteParam(ar, density);
    projection.Write(ar);
    // Speed and scale are not written at this level.
    return DS_DirectionBased::WriteBody(ar);
}

bool DS_CloudFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, firstColour);
    ReadParamDirect(ar, secondColour);
    ReadImageFileLink(ar, cloudImage);
    ReadImageFileLink(ar, spareImage);
    ReadParam(ar, threshold);
    ReadParam(ar, density);
    projection.Read(ar);
    return DS_DirectionBased::Read(ar, ar.ReadClassHeader());
}

void DS_CloudFX::AcquireEffect(IDirect3DTexture9* mask)
{
    cloudTexture = CurrentLinkFrame(cloudImage);
    DS_FX_Constructor::AcquireEffect(mask);
    quadMesh.SetGrid(2, 2);
    UpdateQuad();
}

void DS_CloudFX::UpdateQuad()
{
    const D3DXVECTOR3* p[4];
    for (int i = 0; i < 4; ++i) p[i] = &area.corners[i].value;
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float w = float(canvas.width), h = float(canvas.height);
    // Corner 0 carries u, v = (0, 0), corner 2 (1, 0) and corner 3 (1, 1), so these are the area's
    // width, left, height and top over the canvas. Example: corners spanning (100, 50) to (500,
    // 350) on a 1000 x 500 canvas give (0.4, 0.1, 0.6, 0.1).
    maskShift[0] = DivOrZero(p[2]->x - p[0]->x, w);
    maskShift[1] = DivOrZero(p[0]->x, w);
    maskShift[2] = DivOrZero(p[3]->y - p[2]->y, h);
    maskShift[3] = DivOrZero(p[0]->y, h);
    // The canvas placement is set even before the vertex buffer exists; only the vertex fill waits
    // for it.
    if (!quadMesh.vertices.buffer) return;
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    GridCorner c[4];
    for (int i = 0; i < 4; ++i) c[i] = {p[i]->x, p[i]->y, p[i]->z, uv[i][0], uv[i][1]};
    quadMesh.FillGridVertices(c[0], c[1], c[2], c[3]);
}

void DS_CloudFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    DS_2D_Light& light = Compositor(renderer);
    e->SetTexture("Mask", ShaderMask());
    // A cloud picture without a frame binds nothing.
    if (cloudTexture) e->SetTexture("Background", cloudTexture.Get());
    const float w = float(light.GetPictureWidth()), h = float(light.GetPictureHeight()), s = scale.result;
    // Example: a 1920 x 1080 picture with scale 0.4 uploads (4.44, 2.5); the first entry carries
    // the picture's aspect ratio.
    SetFloats(e, "Scale", {DivOrZero(DivOrZero(w, h), s), DivOrZero(1.0f, s)});
    e->SetFloat("Threshold", threshold.result);
    e->SetFloat("Density", density.result);
    const D3DXVECTOR3 k1 = ColourFloats(firstColour.value), k2 = ColourFloats(secondColour.value);
    SetFloats(e, "ColorK1", {k1.x, k1.y, k1.z});
    SetFloats(e, "ColorK2", {k2.x, k2.y, k2.z});
    const float t = EffectTime();
    // The drift grows linearly with effect time, opposite to the direction vector: time 2 with
    // direction (1, 0) uploads (-2, 0).
    SetFloats(e, "Velocity", {-directionVector.x * t, -directionVector.y * t});
    // These are the values UpdateQuad last set, so a moved area needs UpdateQuad before this draw.
    e->SetFloatArray("mask_tex_shift", maskShift, 4);
    projection.Upload(e);
    DrawWithEffectMoved(renderer);
}
