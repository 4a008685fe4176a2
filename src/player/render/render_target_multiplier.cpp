/*
 * The render-target multiplier: the constant, or the device's scale cap when that is smaller.
 */
#include "player/render/render_target_multiplier.h"

#include <algorithm>

#include "platform/d3d9/render_target_scale.h"

UINT RenderTargetMultiplier(IDirect3DDevice9* device)
{
    return std::min(kRenderTargetMultiplier, d3d9gl::RenderTargetScaleCap(device));
}
