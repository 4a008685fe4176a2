#pragma once
// Mapping a point on the render target back into frame units, as the hit tests do.
#include "framework/context/render_context_view.h"

// A point on the render target, (x, y, 0, 1), in frame units: through inverseView and then
// extraMatrix of the calling thread's context. Without a context the point is taken to be in
// frame units already.
inline D3DXVECTOR4 MapTargetPointToFrame(float x, float y)
{
    D3DXVECTOR4 v(x, y, 0.0f, 1.0f);
    if (const RenderContextView* context = GetThreadRenderContextView()) {
        D3DXVec4Transform(&v, &v, &context->inverseView);
        D3DXVec4Transform(&v, &v, &context->extraMatrix);
    }
    return v;
}
