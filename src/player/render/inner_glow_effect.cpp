/*
 * Adds a frame-size target to the blur surface. It is rebuilt after every successful resize and
 * dropped together with the work textures on device loss.
 */
#include "player/render/inner_glow_effect.h"

#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"
#include "player/render/shared_work_targets.h"

namespace {

// The shared target the masks take, apart from the blurs' A (0) and B (1).
constexpr int kMaskSlot = 2;

} // namespace

void ZQI_InnerGlowEffect::OnLostDevice()
{
    frameTarget_.Reset();
    ZQI_BlurSurface::OnLostDevice();
}

bool ZQI_InnerGlowEffect::ResizeToContext()
{
    // The base resize fails without a context, so the context read below is present.
    if (!ZQI_BlurSurface::ResizeToContext()) return false;
    frameTarget_.Reset();
    const RenderContext* context = GetThreadRenderContext();
    const UINT width = ContextSide(context->frameWidth);
    const UINT height = ContextSide(context->frameHeight);
    frameTarget_ = SharedWorkTarget(GetRenderDevice(), width, height, kMaskSlot);
    // Called after slot 2 is taken, so the old frame-size target, no longer held, can be let go.
    ReleaseUnheldWorkTargets();
    return true;
}
