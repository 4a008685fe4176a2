/*
 * Draws moving flames on the effect's own 8 x 8 grid instead of the full-screen quad.
 * AcquireEffect fetches the effect, takes the current frame of both linked pictures and builds the
 * grid, and UpdateQuad fills it from the area. Render turns clip planes off, uploads matrices,
 * textures, the colour ramp and a level-weighted brightness and density, and draws the grid
 * through the compositor. Save and Read keep the field order of version 3, version 2 carrying two
 * more fields in between.
 */
#include "background/effects/fire_fx.h"

#include "background/effects/colour_floats.h"
#include "background/effects/link_frame.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/file_link_io.h"

DS_FireFX::DS_FireFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 92);
    InitSlider(speed, 0.02f, 0.0f, 50u);
    // Offset -1 lets density go below 0; Render maps level 0 to -1 whatever the slider says.
    InitSlider(density, 0.01f, -1.0f, 100u);
    InitSlider(brightness, 0.02f, 0.0f, 15u);
    InitSlider(stretch, 0.01f, 0.0f, 100u);
}

bool DS_FireFX::Save(DS_IOF_Archive& ar) { return WriteBody(ar); }

bool DS_FireFX::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FireFX", 3);
    WriteParam(ar, firstColour);
    WriteParam(ar, secondColour);
    WriteParam(ar, spare);
    WriteImageLink(ar, patternImage);
    WriteImageLink(ar, noiseImage);
    WriteParam(ar, density);
    WriteParam(ar, brightness);
    WriteParam(ar, stretch);
    return DS_FX_Constructor::WriteBody(ar);
}

bool DS_FireFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version >= 2) {
        // Later versions read the area at the effect level instead.
        if (version == 2) ReadMediaQuad(ar, area);
        ReadParamDirect(ar, firstColour);
        ReadParamDirect(ar, secondColour);
        ReadParamDirect(ar, spare);
        ReadImageFileLink(ar, patternImage);
        ReadImageFileLink(ar, noiseImage);
        if (version == 2) ReadParamDirect(ar, extraInt);
        ReadParam(ar, density);
        ReadParam(ar, brightness);
        ReadParam(ar, stretch);
    }
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_FireFX::AcquireEffect(IDirect3DTexture9* mask)
{
    DS_FX_Constructor::AcquireEffect(mask);
    patternTexture = CurrentLinkFrame(patternImage);
    noiseTexture = CurrentLinkFrame(noiseImage);
    // UpdateQuad returns early while the grid has no vertex buffer, so the grid is set first.
    quadMesh.SetGrid(8, 8);
    UpdateQuad();
}

void DS_FireFX::UpdateQuad()
{
    if (!quadMesh.vertices.buffer) return;
    // Example: stretch 2 gives s 0.5, so only half the pattern's width spans the quad; stretch 0
    // gives s 0.
    const float s = DivOrZero(1.0f, stretch.result);
    // Corners 0 and 1 take u 0 and corners 2 and 3 take u s; corners 0 and 2 take v 0, corners 1
    // and 3 take v 1.
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {s, 0.0f}, {s, 1.0f}};
    GridCorner c[4];
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3& p = area.corners[i].value;
        c[i] = {p.x, p.y, p.z, uv[i][0], uv[i][1]};
    }
    quadMesh.FillGridVertices(c[0], c[1], c[2], c[3]);
}

void DS_FireFX::SetCommonParameters(const D3DXMATRIX& world)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    // Without a render context both matrices keep whatever values the effect held before.
    if (const RenderContext* context = GetThreadRenderContext()) {
        D3DXMATRIX wvp, viewProj;
        context->GetWorldViewProj(&wvp, world);
        e->SetMatrix("WorldViewProj", &wvp);
        D3DXMatrixMultiply(&viewProj, &context->fitMatrix, &context->projection);
        e->SetMatrix("ViewProj", &viewProj);
    }
    e->SetTexture("Noise", noiseTexture.Get());
    e->SetTexture("Pattern", patternTexture.Get());
    const float t = EffectTime();
    // The three scrolls move only in v, growing linearly with effect time at three different
    // rates.
    SetFloats(e, "c11", {0.0f, 1.3f * t});
    SetFloats(e, "c12", {0.0f, 2.1f * t});
    SetFloats(e, "c13", {0.0f, 2.3f * t});
}

void DS_FireFX::Render(DS_ABRender& renderer)
{
    if (!effect || stretch.value == 0) return;
    IDirect3DDevice9* device = GetRenderDevice();
    DWORD clipping = 0;
    if (device) {
        // The clip-plane state is saved here and restored after the draw; without a device both
        // steps are skipped.
        device->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipping);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    }
    SetCommonParameters(quadMesh.world);
    ID3DXEffect* e = effect.Get();
    // K2 is first minus second, so K1 alone is the second colour and K1 + K2 the first.
    const D3DXVECTOR3 k1 = ColourFloats(secondColour.value), k2 = ColourFloats(firstColour.value) - k1;
    SetFloats(e, "ColorK1", {k1.x, k1.y, k1.z});
    SetFloats(e, "ColorK2", {k2.x, k2.y, k2.z});
    const DocCanvas& canvas = GetCurrentDocCanvas();
    // Reciprocals of the canvas size; a canvas of size 0 uploads 0.
    SetFloats(e, "bg_scale_factor", {DivOrZero(1.0f, float(canvas.width)), DivOrZero(1.0f, float(canvas.height))});
    DS_2D_Light& light = Compositor(renderer);
    e->SetTexture("Mask", ShaderMask());
    e->SetTexture("Background", light.GetBackgroundInput());
    const float level = Level();
    // Brightness grows with the square of the level: level 0.5 gives a quarter. Density runs from
    // -1 at level 0 to its result at level 1, e.g. result 0.5 at level 0.5 gives 1.5 * 0.5 - 1 =
    // -0.25.
    e->SetFloat("Brightness", brightness.result * level * level);
    e->SetFloat("Density", (density.result + 1.0f) * level - 1.0f);
    e->SetTechnique("Main");
    light.DrawIndexedMeshWithEffect(quadMesh, &e);
    // Restores the saved state; an early return above happens before anything was changed.
    if (device) device->SetRenderState(D3DRS_CLIPPLANEENABLE, clipping);
}

void DS_FireFX::Assign(const DS_FireFX& other)
{
    // A self-assignment leaves everything as it is.
    if (&other == this) return;
    DS_FX_Constructor::Assign(other);
    firstColour.Assign(other.firstColour.value);
    secondColour.Assign(other.secondColour.value);
    spare.Assign(other.spare.value);
    // Only path and id are taken from each link.
    patternImage.path = other.patternImage.path;
    patternImage.id = other.patternImage.id;
    noiseImage.path = other.noiseImage.path;
    noiseImage.id = other.noiseImage.id;
    TakeSlider(density, other.density);
    TakeSlider(brightness, other.brightness);
    TakeSlider(stretch, other.stretch);
    // Shared textures let the embedding light draw the same frames without acquiring them again.
    patternTexture = other.patternTexture;
    noiseTexture = other.noiseTexture;
}
