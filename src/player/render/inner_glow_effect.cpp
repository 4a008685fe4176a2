#include "player/render/inner_glow_effect.h"

#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"

void ZQI_InnerGlowEffect::OnLostDevice()
{
    ZQI_BlurSurface::OnLostDevice();
    frameTarget_.Reset();
}

bool ZQI_InnerGlowEffect::ResizeToContext()
{
    if (!ZQI_BlurSurface::ResizeToContext()) return false;
    frameTarget_.Reset();
    const RenderContext* context = GetThreadRenderContext();
    const UINT width = ContextSide(context->frameWidth);
    const UINT height = ContextSide(context->frameHeight);
    frameTarget_ = CreateRenderTargetTexture(GetRenderDevice(), width, height);
    return true;
}
