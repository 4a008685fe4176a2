// The draw services every scene object draws through.
#include <algorithm>

#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/compositor/draw_world_color_quad.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/quad_node.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/textured_mesh_node.h"
#include "player/render/textured_quad_node.h"
#include "player/render/vertex_formats.h"

namespace {

// View and projection of the current render context.
void SetViewProjection(IDirect3DDevice9* d)
{
    // Without a render context the device keeps whatever view and projection it had.
    if (const RenderContext* context = GetThreadRenderContext()) {
        d->SetTransform(D3DTS_VIEW, &context->view);
        d->SetTransform(D3DTS_PROJECTION, &context->projection);
    }
}

void SetWorld(const TransformNode& node)
{
    // Without a context the world transform is left as it is.
    if (const RenderContext* context = GetThreadRenderContext()) context->SetWorldTransform(node.world);
}

// A null pointer-to-pointer and a null effect both come out null, which the callers treat as
// nothing to draw with.
ID3DXEffect* EffectOf(ID3DXEffect** effect) { return effect ? *effect : nullptr; }

// Primitives of an indexed triangle list from startIndex, at most wanted, that stay within
// the indices the mesh holds; 0 when the start lies past them.
UINT PrimitivesWithin(const MeshIndices& indices, std::uint64_t startIndex, std::uint64_t wanted)
{
    // Example: 30 indices, start 24, wanted 4 gives min(4, 6/3) = 2. Integer division drops a
    // trailing partial triangle.
    if (startIndex >= indices.count) return 0;
    return UINT(std::min<std::uint64_t>(wanted, (indices.count - startIndex) / 3));
}

void DrawIndexed(IDirect3DDevice9* d, const IndexedMesh& mesh, UINT startIndex, UINT primitives)
{
    // A zero count is skipped, so callers can pass a clamped count without checking it. The vertex
    // range is the whole buffer from vertex 0.
    if (primitives > 0)
        d->DrawIndexedPrimitive(mesh.primitiveType, 0, 0, mesh.vertices.count, startIndex, primitives);
}

void BindIndexed(IDirect3DDevice9* d, const IndexedMesh& mesh, DWORD fvf, UINT stride)
{
    // The stride must match the format passed, or the stream is read misaligned.
    d->SetIndices(mesh.indices.buffer.Get());
    d->SetFVF(fvf);
    d->SetStreamSource(0, mesh.vertices.buffer.Get(), 0, stride);
}

void SetModulateStage(IDirect3DDevice9* d)
{
    // Colour and alpha both become texture times vertex diffuse.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

// Whether a quad of diffuse-only screen vertices, every alpha 0, would leave the target as it
// is under the current states: with source-alpha blending each pixel becomes
// source x 0 + target x 1, the target itself. Such a quad (a fade at rest) is a blended
// full-screen pass for nothing.
bool TransparentQuadChangesNothing(IDirect3DDevice9* d, QuadNode& quad)
{
    // The device's current states are read back rather than assumed.
    auto state = [d](D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        d->GetRenderState(s, &v);
        return v;
    };
    auto stage = [d](DWORD i, D3DTEXTURESTAGESTATETYPE s) {
        DWORD v = 0;
        d->GetTextureStageState(i, s, &v);
        return v;
    };
    // The fragment's alpha is the vertices' alpha, or a product with it.
    const DWORD alphaOp = stage(0, D3DTSS_ALPHAOP);
    const bool alphaFromDiffuse =
        stage(0, D3DTSS_ALPHAARG1) == D3DTA_DIFFUSE &&
        (alphaOp == D3DTOP_SELECTARG1 || alphaOp == D3DTOP_MODULATE || alphaOp == D3DTOP_MODULATE2X ||
         alphaOp == D3DTOP_MODULATE4X) &&
        stage(1, D3DTSS_COLOROP) == D3DTOP_DISABLE;
    const bool sourceAlphaBlend = state(D3DRS_SRCBLEND) == D3DBLEND_SRCALPHA &&
                                  state(D3DRS_DESTBLEND) == D3DBLEND_INVSRCALPHA &&
                                  state(D3DRS_BLENDOP) == D3DBLENDOP_ADD && !state(D3DRS_SEPARATEALPHABLENDENABLE);
    // Only a two-triangle strip with a buffer qualifies; anything else is drawn as usual.
    if (!alphaFromDiffuse || !sourceAlphaBlend || !quad.vertices.buffer || quad.primitiveType != D3DPT_TRIANGLESTRIP ||
        quad.primitiveCount != 2)
        return false;
    void* data = nullptr;
    // A failed read-only lock counts as not transparent, so the quad is drawn.
    if (FAILED(quad.vertices.buffer->Lock(0, 4 * sizeof(ScreenVertex), &data, D3DLOCK_READONLY)) || !data)
        return false;
    const auto* v = static_cast<const ScreenVertex*>(data);
    bool transparent = true;
    // Alpha is the top byte of the colour: 0x00FFFFFF counts as transparent, 0x01000000 does not.
    for (int i = 0; i < 4; ++i) transparent = transparent && (v[i].colour >> 24) == 0;
    quad.vertices.buffer->Unlock();
    return transparent;
}

}  // namespace

// Separate or fresh layers write source x 1 + target x 0, so the layer's pixels replace the
// target's. Premultiplied colour takes the source unscaled and keeps the destination factor
// already set. Inside DrawPasses this runs after BeginPass, so it overrides the pass's own blend
// states.
void DS_2D_Light::ApplyLayerFlags(IDirect3DDevice9* d) const
{
    if (layerFlags & (kLayerFlagSeparate | kLayerFlagFresh)) {
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    }
    if (layerFlags & kLayerFlagPremultiplied) d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
}

void DS_2D_Light::DrawPasses(IDirect3DDevice9* d, ID3DXEffect* effect, bool honourLayerFlags,
                             const std::function<void()>& draw) const
{
    UINT passes = 0;
    // With flags 0 the effect saves the device state at Begin and restores it at End.
    effect->Begin(&passes, 0);
    for (UINT p = 0; p < passes; ++p) {
        effect->BeginPass(p);
        if (honourLayerFlags) ApplyLayerFlags(d);
        draw();
        effect->EndPass();
    }
    effect->End();
}

// Both the device and the effect are required. The full index list is drawn in every pass, and
// layer flags are not applied.
void DS_2D_Light::DrawIndexedMeshWithEffect(IndexedMesh& mesh, ID3DXEffect** effect)
{
    IDirect3DDevice9* d = GetRenderDevice();
    ID3DXEffect* e = EffectOf(effect);
    if (!d || !e) return;
    SetViewProjection(d);
    SetWorld(mesh);
    BindIndexed(d, mesh, PositionUVVertex::kFvf, sizeof(PositionUVVertex));
    DrawPasses(d, e, false, [&] { DrawIndexed(d, mesh, 0, mesh.indices.primitiveCount); });
}

// Same as the textured variant, but the stream is bound as position, diffuse and texture
// coordinate.
void DS_2D_Light::DrawColoredMeshWithEffect(IndexedMesh& mesh, ID3DXEffect** effect)
{
    IDirect3DDevice9* d = GetRenderDevice();
    ID3DXEffect* e = EffectOf(effect);
    if (!d || !e) return;
    SetViewProjection(d);
    SetWorld(mesh);
    BindIndexed(d, mesh, DX_V::PCT::kFvf, sizeof(DX_V::PCT));
    DrawPasses(d, e, false, [&] { DrawIndexed(d, mesh, 0, mesh.indices.primitiveCount); });
}

// Unlike the indexed services, this applies the layer flags inside each pass.
void DS_2D_Light::DrawQuadWithEffect(SimpleMesh& quad, ID3DXEffect** effect)
{
    IDirect3DDevice9* d = GetRenderDevice();
    ID3DXEffect* e = EffectOf(effect);
    if (!d || !e) return;
    SetViewProjection(d);
    SetWorld(quad);
    d->SetFVF(PositionUVVertex::kFvf);
    d->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(PositionUVVertex));
    DrawPasses(d, e, true, [&] { d->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount); });
}

void DS_2D_Light::DrawQuadThroughTable(SimpleMesh& quad, ID3DXEffect** effect) { DrawQuadWithEffect(quad, effect); }

// The address of the local parameter fits the pointer-to-pointer signature. The quad is whatever
// GetBackgroundQuad answers, so a derived light can supply its own.
void DS_2D_Light::DrawBackgroundQuadWithEffect(ID3DXEffect* effect) { DrawQuadWithEffect(GetBackgroundQuad(), &effect); }

void DS_2D_Light::DrawIndexedQuads(IndexedMesh& mesh, ID3DXEffect** effect, int firstQuad, int quadCount)
{
    IDirect3DDevice9* d = GetRenderDevice();
    // A negative start or a non-positive count draws nothing.
    if (!d || firstQuad < 0 || quadCount <= 0) return;
    SetViewProjection(d);
    SetWorld(mesh);
    // Six indices and two triangles a quad, never past the batch's indices.
    const std::uint64_t start = std::uint64_t(firstQuad) * 6;
    // Example: firstQuad 2 and quadCount 3 start at index 12 and ask for 6 triangles; with 24
    // indices only (24-12)/3 = 4 are drawn.
    const UINT primitives = PrimitivesWithin(mesh.indices, start, std::uint64_t(quadCount) * 2);
    if (primitives == 0) return;
    if (ID3DXEffect* e = EffectOf(effect)) {
        BindIndexed(d, mesh, DX_V::PCT::kFvf, sizeof(DX_V::PCT));
        DrawPasses(d, e, false, [&] { DrawIndexed(d, mesh, UINT(start), primitives); });
        return;
    }
    // No effect: the texture the caller set, modulated by the vertex colours, blended.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetModulateStage(d);
    BindIndexed(d, mesh, DX_V::PCT::kFvf, sizeof(DX_V::PCT));
    DrawIndexed(d, mesh, UINT(start), primitives);
}

void DS_2D_Light::DrawIndexedWithTechnique(IndexedMesh& mesh, ID3DXEffect** effect, D3DXHANDLE technique,
                                           UINT primitiveCount)
{
    IDirect3DDevice9* d = GetRenderDevice();
    ID3DXEffect* e = EffectOf(effect);
    if (!d || !e) return;
    SetViewProjection(d);
    SetWorld(mesh);
    // The technique is set before DrawPasses calls Begin, so the passes counted are that
    // technique's.
    e->SetTechnique(technique);
    const UINT primitives = PrimitivesWithin(mesh.indices, 0, primitiveCount);
    // Layer flags are applied, and the stream is rebound in every pass.
    DrawPasses(d, e, true, [&] {
        BindIndexed(d, mesh, DX_V::PCT::kFvf, sizeof(DX_V::PCT));
        DrawIndexed(d, mesh, 0, primitives);
    });
}

void DS_2D_Light::DrawMeshInstances(TexturedMeshNode& node, const std::vector<TransformNode*>& instances)
{
    IDirect3DDevice9* d = GetRenderDevice();
    const RenderContext* context = GetThreadRenderContext();
    if (!d) return;
    SetViewProjection(d);
    const bool blend = node.blend != 0;
    const int passes = blend ? 2 : 1;
    const std::size_t present = std::size_t(std::count_if(instances.begin(), instances.end(), [](const TransformNode* i) { return i != nullptr; }));
    // Take gets the number of non-null instances and the triangles each costs across all passes,
    // and answers how many may be drawn. Both passes use the same count, so a blended mesh shows
    // the same instances on both sides.
    const std::size_t allowed = meshTriangles_.Take(present, std::uint64_t(node.indices.primitiveCount) * passes);
    if (blend) d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    node.BindStreams();
    // A blended mesh is drawn again with the opposite culling: both sides show through.
    for (int pass = 0; pass < passes; ++pass) {
        std::size_t drawn = 0;
        for (const TransformNode* instance : instances) {
            if (!instance) continue;
            // drawn counts only non-null instances, and the check comes before drawing. With
            // allowed 2, the first two present instances are drawn.
            if (drawn++ == allowed) break;
            if (context) context->SetWorldTransform(instance->world);
            // Pass 0 uses CCW for a set cullFlag and CW otherwise; pass 1 swaps them. Example:
            // cullFlag 1 in pass 1 gives true != true, so CW.
            const bool ccw = (instance->cullFlag != 0) != (pass == 1);
            d->SetRenderState(D3DRS_CULLMODE, ccw ? D3DCULL_CCW : D3DCULL_CW);
            DrawIndexed(d, node, 0, node.indices.primitiveCount);
        }
    }
    // Culling and blending are left off for whatever draws next.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DS_2D_Light::DrawMeshChildren(TexturedMeshNode& node)
{
    IDirect3DDevice9* d = GetRenderDevice();
    const RenderContext* context = GetThreadRenderContext();
    // Returns early when there are no children.
    if (!d || node.children.empty()) return;
    SetViewProjection(d);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Stage 0 selects its first argument for both colour and alpha, so vertex diffuse is not mixed
    // in.
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    const std::size_t present = std::size_t(std::count_if(node.children.begin(), node.children.end(), [](const TransformNode* c) { return c != nullptr; }));
    std::size_t allowed = meshTriangles_.Take(present, std::uint64_t(node.indices.primitiveCount) * 2);
    node.BindStreams();
    for (const TransformNode* child : node.children) {
        if (!child) continue;
        // Post-decrement: with allowed 3, the fourth present child ends the loop.
        if (allowed-- == 0) break;
        if (context) context->SetWorldTransform(child->world);
        for (D3DCULL cull : {D3DCULL_CCW, D3DCULL_CW}) {
            d->SetRenderState(D3DRS_CULLMODE, cull);
            DrawIndexed(d, node, 0, node.indices.primitiveCount);
        }
    }
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DS_2D_Light::DrawPlacedMesh(ZQI_PlacedMesh& placed, int arg, int ignored)
{
    (void)ignored;
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    SetViewProjection(d);
    // Place runs before Mesh is read, so the mesh drawn has its placement for arg; ignored is not
    // used.
    placed.Place(arg);
    IndexedMesh& mesh = placed.Mesh();
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetTexture(0, placed.Texture());
    BindIndexed(d, mesh, PositionUVVertex::kFvf, sizeof(PositionUVVertex));
    DrawIndexed(d, mesh, 0, mesh.indices.primitiveCount);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Texture-coordinate transforms are turned off on exit.
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

void DS_2D_Light::DrawSpriteFrame(ZQI_SpriteFrameSource& sprite)
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    IndexedMesh& batch = sprite.SpriteBatch();
    SetViewProjection(d);
    SetWorld(batch);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetModulateStage(d);
    IDirect3DTexture9* second = sprite.SecondTexture();
    const int blendMode = sprite.BlendMode();
    // A second texture or blend mode 0 draws over (INVSRCALPHA), otherwise additively (ONE).
    // Example: no second texture with mode 1 gives ONE. ApplyLayerFlags can then override either
    // factor.
    d->SetRenderState(D3DRS_DESTBLEND, second || blendMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    ApplyLayerFlags(d);
    // Two triangles a sprite, never past the batch's indices.
    const UINT primitives = PrimitivesWithin(batch.indices, 0, std::uint64_t(sprite.SpriteCount()) * 2);
    d->SetTexture(0, sprite.FrameTexture());
    BindIndexed(d, batch, DX_V::PCT::kFvf, sizeof(DX_V::PCT));
    DrawIndexed(d, batch, 0, primitives);
    if (second) {
        // The overlay takes stage 0's first argument, not modulated by the sprite colours, over
        // the same primitives.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTexture(0, second);
        // Only here does the second draw become additive, for blend mode 1.
        if (blendMode == 1) d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        DrawIndexed(d, batch, 0, primitives);
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Blending ends off, with the destination factor back at INVSRCALPHA.
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void DS_2D_Light::DrawScreenColorQuad(QuadNode* quad)
{
    IDirect3DDevice9* d = GetRenderDevice();
    // A null quad draws nothing.
    if (!d || !quad) return;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Diffuse is the colour and alpha source during the draw; both arguments are set back to the
    // texture afterwards.
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->SetFVF(ScreenVertex::kFvf);
    d->SetStreamSource(0, quad->vertices.buffer.Get(), 0, sizeof(ScreenVertex));
    // The check runs after diffuse became the alpha source, so a fully transparent fade under
    // source-alpha blending is skipped.
    if (!TransparentQuadChangesNothing(d, *quad)) d->DrawPrimitive(quad->primitiveType, 0, quad->primitiveCount);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

void DS_2D_Light::DrawScreenTexturedQuad(TexturedQuadNode& quad)
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Texture alpha times diffuse during the draw. The alpha op is set back to selecting its first
    // argument afterwards, while Z stays off.
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTexture(0, quad.texture.Get());
    d->SetFVF(TexturedScreenVertex::kFvf);
    d->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(TexturedScreenVertex));
    d->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

void DrawWorldColorQuad(QuadNode& quad)
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    // Same state sequence as DrawScreenColorQuad, but with world-space coloured vertices and no
    // transparency skip. The world transform is whatever is current.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->SetFVF(ColoredVertex::kFvf);
    d->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(ColoredVertex));
    d->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}
