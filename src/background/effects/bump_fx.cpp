/*
 * Relights the picture through a bump picture. AcquireEffect fixes the grid, the bump texture and
 * its size, and where the area lies on the canvas. Advance runs the animator and effect clocks.
 * Render uploads the steps and the light direction, plus an ambient term that shrinks as elevation
 * rises and an animator pair built from the level and waveform. It then draws either the grid or
 * the background quad, depending on blend mode.
 */
#include "background/effects/bump_fx.h"

#include <cmath>

#include "background/effects/link_frame.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

DS_BumpFX::DS_BumpFX()
{
    InitSlider(strength, 0.1f, 0.0f, 100u);
    elevation.Set(45u, nullptr);
    InitSlider(animatorSpeed, 0.02f, 0.0f, 50u);
}

bool DS_BumpFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BumpFX", 1);
    WriteParam(ar, animatorMode);
    WriteParam(ar, waveType);
    WriteParam(ar, strength);
    WriteImageLink(ar, bumpImage);
    WriteParam(ar, elevation);
    WriteParam(ar, azimuth);
    WriteParam(ar, animatorSpeed);
    return WriteBody(ar);
}

bool DS_BumpFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, animatorMode);
    ReadParamDirect(ar, waveType);
    ReadParam(ar, strength);
    ReadImageFileLink(ar, bumpImage);
    ReadParam(ar, elevation);
    ReadParam(ar, azimuth);
    ReadParam(ar, animatorSpeed);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_BumpFX::AcquireEffect(IDirect3DTexture9* mask)
{
    DS_FX_Constructor::AcquireEffect(mask);
    quadMesh.SetGrid(2, 2);
    UpdateQuad();
    // Cleared before the lookup, so a missing or empty frame set leaves no earlier texture, and
    // BumpStep then uploads 0.
    bumpTexture.Reset();
    bumpWidth = bumpHeight = 0;
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const TextureFrameSet& frames = document->GetTextureFrameSet(bumpImage, D3DX_FILTER_TRIANGLE);
        // currentFrame is checked against the frame count before indexing.
        if (frames.currentFrame < frames.frames.size()) {
            bumpTexture = frames.frames[frames.currentFrame];
            bumpWidth = frames.textureWidth;
            bumpHeight = frames.textureHeight;
        }
    }
    // An area of no width or height covers nothing: its scale uploads 0.
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float w = float(canvas.width), h = float(canvas.height);
    const D3DXVECTOR3 &p0 = area.corners[0].value, &p2 = area.corners[2].value, &p3 = area.corners[3].value;
    // For example, on a 640 x 480 canvas with p0 = (64, 48), p2.x = 384 and p3.y = 288, the result
    // is 0.1, 0.1, 2, 2.
    bumpRect[0] = DivOrZero(p0.x, w);
    bumpRect[1] = DivOrZero(p0.y, h);
    bumpRect[2] = DivOrZero(1.0f, DivOrZero(p2.x - p0.x, w));
    bumpRect[3] = DivOrZero(1.0f, DivOrZero(p3.y - p0.y, h));
}

void DS_BumpFX::Advance(float t)
{
    animatorSpeed.Advance(t);
    DS_FX_Constructor::Advance(t);
}

D3DXVECTOR3 DS_BumpFX::LightDirection() const
{
    const float e = elevation.radians, a = azimuth.radians;
    // At an elevation of 90 degrees this is (0, 0, 1) for any azimuth, since cos e is 0.
    return D3DXVECTOR3(-std::cos(a) * std::cos(e), -std::sin(a) * std::cos(e), std::sin(e));
}

D3DXVECTOR2 DS_BumpFX::Animator() const
{
    const float level = Level();
    const int n = waveType.value;
    // Wave types of 0 or below use the level unchanged. Otherwise a waveform of 1 yields the full
    // level, and -1 yields 0.
    const float pulse = n > 0 ? (Waveform(n + 1) + 1.0f) * 0.5f * level : level;
    switch (animatorMode.value) {
    case 0:
        return D3DXVECTOR2(strength.result * pulse, 0.0f);
    case 1:
        // Mode 1 keeps the full strength; the second component runs from 1 at pulse 0 down to 0 at
        // full pulse.
        return D3DXVECTOR2(strength.result, 1.0f - pulse);
    default:
        return D3DXVECTOR2(strength.result, 0.0f);
    }
}

void DS_BumpFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    DS_2D_Light& light = Compositor(renderer);
    // Bound although the stored form names no upload: a bump with a mask picture relights the
    // picture only under it.
    e->SetTexture("Mask", ShaderMask());
    e->SetTexture("Background", light.GetBackgroundInput());
    SetFloats(e, "BumpStep", {DivOrZero(1.0f, float(bumpWidth)), DivOrZero(1.0f, float(bumpHeight))});
    e->SetFloatArray("BumpTexScale", bumpRect, 4);
    const D3DXVECTOR3 l = LightDirection();
    SetFloats(e, "LightDir", {l.x, l.y, l.z});
    // This is about 0.29 at 45 degrees elevation and 0 at 90.
    e->SetFloat("AmbientLight", 1.0f - std::sin(elevation.radians));
    const D3DXVECTOR2 animator = Animator();
    SetFloats(e, "Animator", {animator.x, animator.y});
    // Without a bump texture, Bumpmap1 keeps whatever the effect last held.
    if (bumpTexture) e->SetTexture("Bumpmap1", bumpTexture.Get());
    // Blend mode 0 draws the 2 x 2 grid mesh; every other mode draws the background quad with
    // MainFX.
    if (blendMode.value == 0) {
        e->SetTechnique("Main");
        light.DrawIndexedMeshWithEffect(quadMesh, &e);
    } else {
        e->SetTechnique("MainFX");
        light.DrawQuadWithEffect(light.GetBackgroundQuad(), &e);
    }
}
