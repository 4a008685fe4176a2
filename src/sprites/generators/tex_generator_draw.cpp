// The mask draws every textured generator shares: particles into the document's mask target
// through one technique of the generator's effect, and the mask back over the picture below
// through the technique of the blend mode.
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/generators/particles_obj.h"
#include "sprites/generators/tex_particle_generator.h"
#include "sprites/generators/frame_quads_draw.h"

namespace {

// A blend mask starts transparent black, a join mask transparent white.
constexpr D3DCOLOR kBlendMaskClear = 0x00000000;
constexpr D3DCOLOR kJoinMaskClear = 0x00FFFFFF;

// The mask target becomes the render target, cleared to colour, with its own viewport.
void BeginMask(DS_2D_Light& c, RenderTargetChain& mask, D3DCOLOR colour)
{
    mask.BeginDraw();
    c.PushViewport(mask.Width(), mask.Height(), 3);
    if (IDirect3DDevice9* d = GetRenderDevice()) ClearTargetColour(d, colour);
}

// The key of the generators' shared mask chain among the document's GUID targets; no
// project names it.
constexpr GUID kGeneratorMaskGuid{0x6D61736B, 0x6765, 0x6E65, {0x72, 0x61, 0x74, 0x6F, 0x72, 0x73, 0x00, 0x01}};

IDirect3DTexture9* EndMask(DS_2D_Light& c, RenderTargetChain& mask)
{
    IDirect3DTexture9* drawn = mask.EndDraw(false);
    c.PopViewport();
    return drawn;
}

}  // namespace

void DS_TexParticleGenerator::CreateMaskTarget()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    const D3DSURFACE_DESC desc = GetBackBufferDesc();
    maskTarget = document->GetRenderTargetByGuid(GuidImageKey{kGeneratorMaskGuid, {}, true});
    if (maskTarget) maskTarget->Create(desc.Width, desc.Height);
}

void DrawGeneratorFrameQuads(DS_TexParticleGenerator& g, DS_ABRender& renderer, DS_ParticlesObj& object)
{
    IDirect3DTexture9* texture = g.CurrentTexture(0);
    if (!texture || object.BatchCount() == 0) return;
    if (IDirect3DDevice9* device = GetRenderDevice()) device->SetTexture(0, texture);
    ID3DXEffect* e = g.effect.Get();
    // An effect that samples its first texture parameter sees the particles' picture there too.
    if (e) e->SetTexture("Texture1", texture);
    Compositor(renderer).DrawIndexedQuads(object.Batch(0), e ? &e : nullptr, 0, static_cast<int>(object.QuadCount(0)));
}

void DS_TexParticleGenerator::DrawBlendMasked(DS_ABRender& renderer, DS_ParticlesObj& object, IDirect3DTexture9* texture)
{
    if (object.BatchCount() == 0) return;
    DS_2D_Light& c = Compositor(renderer);
    const int count = static_cast<int>(object.QuadCount(0));
    if (!CanComposite()) {
        // No mask to composite: the particles straight onto the layer; without a picture
        // there is nothing to draw.
        if (!texture) return;
        if (IDirect3DDevice9* d = GetRenderDevice()) d->SetTexture(0, texture);
        c.DrawIndexedQuads(object.Batch(0), nullptr, 0, count);
        return;
    }
    ID3DXEffect* e = effect.Get();
    e->SetTechnique("BlendMask");
    maskClear = kBlendMaskClear;
    BeginMask(c, *maskTarget, maskClear);
    e->SetTexture("Texture1", texture);
    if (texture) c.DrawIndexedQuads(object.Batch(0), &e, 0, count);
    EndMask(c, *maskTarget);
    CompositeMask(renderer);
}

void DS_TexParticleGenerator::DrawJoinMasked(std::size_t k, DS_ABRender& renderer, DS_ParticlesObj& object)
{
    if (!CanComposite()) return;
    DS_2D_Light& c = Compositor(renderer);
    ID3DXEffect* e = effect.Get();
    e->SetTechnique("JoinMask");
    maskClear = kJoinMaskClear;
    BeginMask(c, *maskTarget, maskClear);
    for (std::size_t i = 0; i <= k && i < object.BatchCount(); ++i) {
        IDirect3DTexture9* texture = CurrentTexture(i);
        if (!texture) continue;
        e->SetTexture("Texture1", texture);
        c.DrawIndexedQuads(object.Batch(i), &e, 0, static_cast<int>(object.QuadCount(i)));
    }
    EndMask(c, *maskTarget);
}

void DS_TexParticleGenerator::CompositeMask(DS_ABRender& renderer)
{
    if (!CanComposite()) return;
    DS_2D_Light& c = Compositor(renderer);
    ID3DXEffect* e = effect.Get();
    IDirect3DTexture9* mask = maskTarget->Current();
    // Particles laid over the clear colour leave it where they cover partly: the composite
    // takes it out, so an edge shows the particle's own colour over the picture.
    const D3DXVECTOR4 clear(float((maskClear >> 16) & 0xFFu) / 255.0f, float((maskClear >> 8) & 0xFFu) / 255.0f,
                            float(maskClear & 0xFFu) / 255.0f, 0.0f);
    e->SetVector("MaskClear", &clear);
    switch (blendMode.value) {
    case 1:
    case 2:
        e->SetTechnique(blendMode.value == 1 ? "Blend_ScreenTex" : "Blend_ColorDodgeTex");
        e->SetTexture("Texture1", c.GetBackgroundInput());
        e->SetTexture("Texture2", mask);
        break;
    case 3:
        e->SetTechnique("Blend_SumTex");
        e->SetTexture("Texture1", mask);
        break;
    default:
        // Modes outside the four draw as the plain one, never with a technique left over.
        e->SetTechnique("CommonTex");
        e->SetTexture("Texture1", mask);
        break;
    }
    c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
}
