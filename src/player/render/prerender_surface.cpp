/*
 * Releases the render target when the device is lost, and on reset rebuilds it from width and
 * height, dropping it while either is zero.
 */
#include "player/render/prerender_surface.h"

#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"

void ZQI_PrerenderSurface::OnLostDevice() { texture_.Reset(); }

void ZQI_PrerenderSurface::OnResetDevice()
{
    if (width == 0 || height == 0) {
        texture_.Reset();
        return;
    }
    KeepOrCreateRenderTarget(texture_, GetRenderDevice(), width, height);
}
