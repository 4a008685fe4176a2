#pragma once
// The part of the per-thread render context that parameter code reads: how a point on the
// render target maps back into frame units. The player's RenderContext extends it with
// everything drawing needs; the thread slot carries it as this base.
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/thread_slots.h"

struct RenderContextView {
    RenderContextView()
    {
        D3DXMatrixIdentity(&inverseView);
        D3DXMatrixIdentity(&extraMatrix);
    }

    // Target pixels -> frame units (the inverse of the fitted view).
    D3DXMATRIX inverseView;
    // Applied after inverseView when mapping a point back into the frame; stays identity.
    D3DXMATRIX extraMatrix;
};

// The thread slot that carries each thread's render context (null until one is installed).
inline DWORD RenderContextSlot()
{
    static const DWORD slot = TlsAlloc();
    return slot;
}

inline const RenderContextView* GetThreadRenderContextView()
{
    return static_cast<const RenderContextView*>(TlsGetValue(RenderContextSlot()));
}
