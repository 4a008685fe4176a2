/*
 * Heat shimmer pass for the flame light. InitDevice sets up an 800 x 600 quad, takes the bump
 * picture's current frame and gets the document's effect. Resize fits the quad and aspect to the
 * real picture, and Advance uploads strength, scroll offset and bump scale each frame. Draw
 * renders a texture through technique BumpmapDistortLow2 over the quad; both do nothing until an
 * effect has been found.
 */
#include "background/lights/flame_heat_distortion.h"

#include "background/effects/fx_constructor.h"
#include "background/effects/link_frame.h"
#include "background/lights/light_strips.h"
#include "player/render/render_device.h"
#include "player/render/vertex_formats.h"
#include "player/resources/doc_res_manager.h"

FlameHeatDistortion::FlameHeatDistortion()
    : bumpImage(DS_FX_Constructor::kModule, 62), effectLink(DS_FX_Constructor::kModule, 63)
{
    InitSlider(speed, 0.001f, 0.0f, 50u);
    InitSlider(strength, 0.002f, 0.0f, 25u);
    InitSlider(bumpScale, -0.009f, 1.0f, 88u);
}

bool FlameHeatDistortion::InitDevice()
{
    // Strip order: bottom-left, top-left, bottom-right, top-right, with texture v 1 at the bottom.
    const QuadCorner corners[4] = {
        {0.0f, 600.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {800.0f, 600.0f, 0.0f, 1.0f, 1.0f}, {800.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    SetTexturedCorners(quad, corners);
    effect.Reset();
    bumpTexture = CurrentLinkFrame(bumpImage);
    if (DS_DocResManager* document = GetCurrentDocResManager()) effect = document->GetEffect(effectLink);
    return effect.Get() != nullptr;
}

void FlameHeatDistortion::Resize(UINT width, UINT height)
{
    const float w = float(width), h = float(height);
    const float xy[4][2] = {{0.0f, h}, {0.0f, 0.0f}, {w, h}, {w, 0.0f}};
    SetTexturedPositions(quad, xy);
    // aspect scales the bump's second axis: a 1024 x 768 picture gives 0.75, so a bump scale of
    // 0.5 uploads (0.5, 0.375).
    aspect = DivOrZero(h, w);
}

void FlameHeatDistortion::Advance(float t)
{
    if (!effect) return;
    speed.Advance(t);
    ID3DXEffect* e = effect.Get();
    // The parameter names must match those in the effect file exactly, spelling included.
    e->SetFloat("stenght", strength.result * 0.05f);
    // The scroll runs diagonally: a total of 0.3 uploads (0.3, -0.3).
    SetFloats(e, "Offset", {speed.total, -speed.total});
    SetFloats(e, "bump_scale", {bumpScale.result, aspect * bumpScale.result});
}

void FlameHeatDistortion::Draw(IDirect3DTexture9* texture)
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!effect || !d) return;
    ID3DXEffect* e = effect.Get();
    e->SetTexture("Background", texture);
    e->SetTexture("Bumpmap", bumpTexture.Get());
    e->SetTechnique("BumpmapDistortLow2");
    UINT passes = 0;
    e->Begin(&passes, 0);
    for (UINT p = 0; p < passes; ++p) {
        e->BeginPass(p);
        d->SetFVF(PositionUVVertex::kFvf);
        d->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(PositionUVVertex));
        d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        e->EndPass();
    }
    e->End();
}
