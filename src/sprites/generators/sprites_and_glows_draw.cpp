// The two-layer draw of the falling stars, the fireworks and the lightning: sprites and glows
// into the two targets of the mask chain, then one technique that lays the sprites over the
// picture below and screens the glows over both.
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "sprites/generators/particles_obj.h"
#include "sprites/generators/tex_particle_generator.h"

void DS_TexParticleGenerator::DrawSpritesAndGlows(DS_ABRender& renderer, DS_ParticlesObj& object,
                                                  std::initializer_list<BatchPicture> sprites,
                                                  std::initializer_list<BatchPicture> glows)
{
    if (!CanComposite()) return;
    for (const auto* layer : {&sprites, &glows})
        for (const BatchPicture& b : *layer)
            if (b.batch >= object.BatchCount()) return;
    DS_2D_Light& c = Compositor(renderer);
    ID3DXEffect* e = effect.Get();
    RenderTargetChain& mask = *maskTarget;
    IDirect3DDevice9* device = GetRenderDevice();
    auto drawLayer = [&](std::initializer_list<BatchPicture> layer) {
        if (device) ClearTargetColour(device, 0x00000000);
        for (const BatchPicture& b : layer) {
            IDirect3DTexture9* texture = CurrentTexture(b.set);
            if (!texture) continue;
            e->SetTexture("Texture1", texture);
            c.DrawIndexedQuads(object.Batch(b.batch), &e, 0, static_cast<int>(object.QuadCount(b.batch)));
        }
    };

    e->SetTechnique("BlendMask_Max");
    mask.BeginDraw();
    c.PushViewport(mask.Width(), mask.Height(), 3);
    drawLayer(sprites);
    IDirect3DTexture9* spriteLayer = mask.Current();
    mask.SelectTarget((mask.Index() + 1) % 2);
    drawLayer(glows);
    IDirect3DTexture9* glowLayer = mask.EndDraw(false);
    c.PopViewport();

    e->SetTechnique("Main");
    e->SetTexture("Texture1", c.GetBackgroundInput());
    e->SetTexture("Texture2", glowLayer);
    e->SetTexture("Texture3", spriteLayer);
    c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
}
