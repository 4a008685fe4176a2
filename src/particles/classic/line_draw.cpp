// The line draw: the ribbon over the picture (normal), or drawn into the line's offscreen
// picture and multiplied into the picture below over the whole screen.
#include "particles/classic/line_draw.h"

#include "particles/classic/classic_params.h"
#include "particles/classic/current_frame.h"
#include "particles/classic/line_surface.h"
#include "particles/classic/particle_system_mech.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"
#include "player/render/texture_utils.h"

namespace {

const char* const kLineTechniques[2] = {"BlendNormal", "BlendMultiplay"};

IDirect3DTexture9* FirstFrame(const ClassicParticleParams& look)
{
    return CurrentClassicFrame(look.FirstSet());
}

void SwitchLayer(DS_2D_Light& compositor, int* layersLeft, bool fresh)
{
    if (layersLeft) compositor.SwitchLayer(*layersLeft, fresh);
}

// The ribbon into the surface, cleared to transparent black, with the device's targets and
// the compositor's viewport put back afterwards.
void DrawIntoSurface(ClassicParticleParams& look, IDirect3DTexture9* target, UINT width, UINT height,
                     ZQI_ParticleSystemMech& mech, std::uint8_t batch, DS_2D_Light& compositor)
{
    IDirect3DDevice9* device = GetRenderDevice();
    HeldTargets saved;
    saved.Save(device);
    SetTextureAsRenderTarget(device, target);
    if (device) device->SetDepthStencilSurface(nullptr);
    compositor.PushViewport(width, height, 3);
    if (device) device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    mech.DrawBatch(compositor, look.effect.Get(), kLineTechniques[0], batch);
    saved.Restore(device);
    compositor.PopViewport();
}

}  // namespace

void PrepareLineSurface(ClassicParticleParams& look, LineSurface& surface)
{
    look.LoadEffects();
    if (look.Technique() == 0) return;
    const D3DSURFACE_DESC desc = GetBackBufferDesc();
    surface.Create(desc.Width, desc.Height);
}

int LineLayerSwitches(const ClassicParticleParams& look, const ClassicParticleParams& heads, bool showHeads)
{
    return look.Technique() + (look.glowMode.value == 2 ? 1 : 0) + (showHeads && heads.glowMode.value == 2 ? 1 : 0);
}

void ClassicParticleParams::DrawLine(ZQI_ParticleSystemMech& mech, std::uint8_t batch, LineSurface& surface,
                                     DS_2D_Light& compositor, int* layersLeft)
{
    if (glowMode.value == 2) SwitchLayer(compositor, layersLeft, false);
    DrawGlowPass(mech, batch, compositor);
    IDirect3DTexture9* frame = FirstFrame(*this);
    if (Technique() == 0) {
        // Without a picture or an effect there is no ribbon to draw.
        if (!effect || !frame) return;
        effect->SetTexture("Texture0", frame);
        mech.DrawBatch(compositor, effect.Get(), kLineTechniques[0], batch);
        return;
    }
    // The switch was announced, so it is made even when nothing can be multiplied.
    SwitchLayer(compositor, layersLeft, false);
    IDirect3DTexture9* target = surface.Texture();
    if (!effect || !frame || !target) return;
    effect->SetTexture("Texture0", frame);
    DrawIntoSurface(*this, target, surface.Width(), surface.Height(), mech, batch, compositor);
    IDirect3DTexture9* below = compositor.GetBackgroundInput();
    if (!compositor.HasBackgroundTexture() || !below) return;
    effect->SetTexture("Background", below);
    effect->SetTexture("Texture0", target);
    effect->SetTechnique(kLineTechniques[1]);
    ID3DXEffect* e = effect.Get();
    compositor.DrawQuadWithEffect(compositor.GetBackgroundQuad(), &e);
}

void DrawLineAndHeads(const LineDrawing& line, ZQI_ParticleSystemMech& mech, DS_2D_Light& compositor, int* layersLeft)
{
    line.look.DrawLine(mech, line.lineBatch, line.surface, compositor, layersLeft);
    if (!line.showHeads) return;
    if (line.heads.glowMode.value == 2) SwitchLayer(compositor, layersLeft, line.freshHeadSwitch);
    line.heads.Draw(mech, line.headBatch, compositor);
}
