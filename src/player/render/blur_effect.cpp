#include "player/render/blur_effect.h"

#include <algorithm>

#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"

namespace {

UINT WorkSide(UINT full, UINT keptPercent)
{
    // The product wraps as a 32-bit unsigned value, as the stored sizes always have.
    const float product = static_cast<float>(full * keptPercent);
    const UINT side = static_cast<UINT>(static_cast<double>(product) / 100.0);
    return std::max(side, 1u);
}

} // namespace

void ZQI_BlurEffect::OnLostDevice() { ReleaseWorkTextures(); }

void ZQI_BlurEffect::ReleaseWorkTextures()
{
    workA_.Reset();
    workB_.Reset();
}

void ZQI_BlurEffect::ComputeWorkSize()
{
    const UINT kept = 100u - std::min(reductionPercent.value, 80u);
    workWidth = WorkSide(fullWidth, kept);
    workHeight = WorkSide(fullHeight, kept);
}

bool ZQI_BlurEffect::CreateTargets()
{
    if (workWidth == 0 || workHeight == 0) return false;
    IDirect3DDevice9* device = GetRenderDevice();
    KeepOrCreateRenderTarget(workA_, device, workWidth, workHeight);
    KeepOrCreateRenderTarget(workB_, device, workWidth, workHeight);
    return true;
}

void ZQI_BlurEffect::OnPercentChanged()
{
    ComputeWorkSize();
    ReleaseWorkTextures();
    CreateTargets();
}

void ZQI_BlurEffect::SaveCurrentTargets(BlurDrawer& drawer)
{
    drawer.LayerFlags() |= kLayerFlagTargetsHeld;
    saved_.Save(GetRenderDevice());
}

void ZQI_BlurEffect::BeginRenderToSource(BlurDrawer& drawer)
{
    SaveCurrentTargets(drawer);
    IDirect3DDevice9* device = GetRenderDevice();
    SetTextureAsRenderTarget(device, workA_.Get());
    if (device) device->SetDepthStencilSurface(nullptr);
    drawer.PushViewport(workWidth, workHeight, 3);
    // Without A the device's own target is still bound: leave it alone.
    if (workA_) ClearTargetColour(device, 0x00000000);
}

void ZQI_BlurEffect::RunPass(IDirect3DTexture9* destination, IDirect3DTexture9* source, BlurDrawer& drawer,
                             const char* technique)
{
    // A work texture the device refused is neither drawn into nor read.
    if (!destination || !effect) return;
    IDirect3DDevice9* device = GetRenderDevice();
    SetTextureAsRenderTarget(device, destination);
    ClearTargetColour(device, 0x00000000);
    effect->SetTexture("Texture", source);
    effect->SetTechnique(technique);
    drawer.DrawBackgroundQuadWithEffect(effect.Get());
}

void ZQI_BlurEffect::Apply(BlurDrawer& drawer, int extraPairs)
{
    if (effect) {
        effect->SetFloat("TexW", static_cast<float>(workWidth));
        effect->SetFloat("TexH", static_cast<float>(workHeight));
    }
    RunPass(workB_.Get(), workA_.Get(), drawer, "GaussianBlurVFirst");
    RunPass(workA_.Get(), workB_.Get(), drawer, "GaussianBlurH");
    for (int n = extraPairs; n > 0; --n) {
        RunPass(workB_.Get(), workA_.Get(), drawer, "GaussianBlurV");
        RunPass(workA_.Get(), workB_.Get(), drawer, "GaussianBlurH");
    }
    saved_.Restore(GetRenderDevice());
    drawer.PopViewport();
    drawer.LayerFlags() &= ~kLayerFlagTargetsHeld;
}
