/*
 * Runs the two-texture Gaussian blur. The work size comes from the full size and the reduction
 * percent, and A and B are taken from the shared work targets. BeginRenderToSource saves the
 * device targets and sends drawing into A, then Apply or ApplyWithin run the ping-pong passes
 * inside a scissored rectangle and restore the saved targets. Begin and Apply must pair: Begin
 * sets the targets-held flag and pushes a viewport, and only the end of ApplyWithin clears and
 * pops them.
 */
#include "player/render/blur_effect.h"

#include <algorithm>
#include <cstdint>

#include "platform/d3d9/draw_hook.h"
#include "player/render/pixel_rect.h"
#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"
#include "player/render/scissor_scope.h"
#include "player/render/shared_work_targets.h"

namespace {

UINT WorkSide(UINT full, UINT keptPercent)
{
    // The product wraps as a 32-bit unsigned value, as the stored sizes always have.
    const float product = static_cast<float>(full * keptPercent);
    // Example: a full side of 1000 with kept 70 gives 70000 / 100 = 700, truncated and at least 1.
    const UINT side = static_cast<UINT>(static_cast<double>(product) / 100.0);
    return std::max(side, 1u);
}

} // namespace

void ZQI_BlurEffect::OnLostDevice() { ReleaseWorkTextures(); }

ZQI_BlurEffect::~ZQI_BlurEffect() { ReleaseWorkTextures(); }

void ZQI_BlurEffect::ReleaseWorkTextures()
{
    workA_.Reset();
    workB_.Reset();
    ReleaseUnheldWorkTargets();
}

void ZQI_BlurEffect::ComputeWorkSize()
{
    // Reductions above 80 are capped, so at least 20 percent of each side is kept: a reduction of
    // 95 gives kept 20, and a 500 side becomes 100.
    const UINT kept = 100u - std::min(reductionPercent.value, 80u);
    workWidth = WorkSide(fullWidth, kept);
    workHeight = WorkSide(fullHeight, kept);
}

bool ZQI_BlurEffect::CreateTargets()
{
    if (workWidth == 0 || workHeight == 0) return false;
    IDirect3DDevice9* device = GetRenderDevice();
    // Slots 0 and 1 keep A and B apart, so the two never share one texture.
    if (!HasLevelSize(workA_.Get(), workWidth, workHeight)) workA_ = SharedWorkTarget(device, workWidth, workHeight, 0);
    if (!HasLevelSize(workB_.Get(), workWidth, workHeight)) workB_ = SharedWorkTarget(device, workWidth, workHeight, 1);
    // Called once A and B are held, so targets of an old size that nothing holds can be let go.
    ReleaseUnheldWorkTargets();
    return true;
}

void ZQI_BlurEffect::OnPercentChanged()
{
    ComputeWorkSize();
    // Releasing before creating drops A and B even when the size is unchanged, so CreateTargets
    // takes them anew.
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
    // Drawing into A runs with no depth surface bound.
    if (device) device->SetDepthStencilSurface(nullptr);
    drawer.PushViewport(workWidth, workHeight, 3);
    // Without A the device's own target is still bound: leave it alone.
    if (workA_) ClearTargetColour(device, 0x00000000);
    // Starts recording where the owner's drawing lands; Apply ends it to bound the passes.
    d3d9gl::BeginDrawnExtent(device);
}

RECT ZQI_BlurEffect::PassRect(const RECT* sourceExtent, int extraPairs) const
{
    const RECT whole{0, 0, LONG(workWidth), LONG(workHeight)};
    if (!sourceExtent) return whole;
    if (IsEmptyRect(*sourceExtent)) return RECT{};
    // Each of the 2 + 2 x pairs passes widens the extent by kBlurPassReach: with 1 extra pair, 4
    // passes grow it by 20 texels, clipped to the work targets.
    const std::int64_t passes = 2 + 2 * std::int64_t(std::max(extraPairs, 0));
    return GrownWithin(*sourceExtent, kBlurPassReach * passes, whole);
}

void ZQI_BlurEffect::RunPass(IDirect3DTexture9* destination, IDirect3DTexture9* source, BlurDrawer& drawer,
                             const char* technique, const RECT& within)
{
    // A work texture the device refused is neither drawn into nor read.
    if (!destination || !effect) return;
    IDirect3DDevice9* device = GetRenderDevice();
    SetTextureAsRenderTarget(device, destination);
    if (device) device->SetScissorRect(&within);
    effect->SetTexture("Texture", source);
    effect->SetTechnique(technique);
    drawer.DrawBackgroundQuadWithEffect(effect.Get());
}

void ZQI_BlurEffect::Apply(BlurDrawer& drawer, int extraPairs)
{
    RECT drawn{};
    // When the device cannot bound the drawing, a null extent makes the passes cover all of A.
    const bool bounded = d3d9gl::EndDrawnExtent(GetRenderDevice(), &drawn);
    ApplyWithin(drawer, extraPairs, bounded ? &drawn : nullptr, 0x00000000);
}

void ZQI_BlurEffect::ApplyWithin(BlurDrawer& drawer, int extraPairs, const RECT* sourceExtent, D3DCOLOR background)
{
    if (effect) {
        effect->SetFloat("TexW", static_cast<float>(workWidth));
        effect->SetFloat("TexH", static_cast<float>(workHeight));
    }
    const RECT within = PassRect(sourceExtent, extraPairs);
    IDirect3DDevice9* device = GetRenderDevice();
    // An empty rectangle, from an extent with no drawing, skips every pass, but the restore below
    // still runs.
    if (!IsEmptyRect(within)) {
        ScissorScope scissor(device);
        // The passes read B up to a reach beyond what they draw.
        const RECT read = GrownWithin(within, kBlurPassReach, RECT{0, 0, LONG(workWidth), LONG(workHeight)});
        // The ring of B outside within is cleared to background so that the horizontal pass reads
        // background there; when read equals within, nothing lies outside to clear.
        if (workB_ && !SameRect(read, within)) {
            SetTextureAsRenderTarget(device, workB_.Get());
            scissor.Limit(read);
            ClearTargetColour(device, background);
        }
        // Vertical from A into B, then horizontal back into A, so the result is in A after every
        // pair.
        RunPass(workB_.Get(), workA_.Get(), drawer, "GaussianBlurVFirst", within);
        RunPass(workA_.Get(), workB_.Get(), drawer, "GaussianBlurH", within);
        for (int n = extraPairs; n > 0; --n) {
            RunPass(workB_.Get(), workA_.Get(), drawer, "GaussianBlurV", within);
            RunPass(workA_.Get(), workB_.Get(), drawer, "GaussianBlurH", within);
        }
    }
    // Runs whether or not any pass ran, undoing the saved targets, viewport and flag that
    // BeginRenderToSource set.
    saved_.Restore(device);
    drawer.PopViewport();
    drawer.LayerFlags() &= ~kLayerFlagTargetsHeld;
}
