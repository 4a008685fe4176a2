#pragma once
// The per-thread render context: how scene (frame) units are put on the render target.
// Only the members that code outside the player reads so far are declared here.
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/thread_slots.h"

struct RenderContext {
    RenderContext()
    {
        D3DXMatrixIdentity(&inverseView);
        D3DXMatrixIdentity(&extraMatrix);
    }

    // Target pixels -> frame units (the inverse of the fitted view).
    D3DXMATRIX inverseView;
    // Applied after inverseView when mapping a point back into the frame; stays identity.
    D3DXMATRIX extraMatrix;
};

// The thread slot that carries each thread's RenderContext (null until one is installed).
inline DWORD RenderContextSlot()
{
    static const DWORD slot = TlsAlloc();
    return slot;
}

inline RenderContext* GetThreadRenderContext()
{
    return static_cast<RenderContext*>(TlsGetValue(RenderContextSlot()));
}

inline void SetThreadRenderContext(RenderContext* context)
{
    TlsSetValue(RenderContextSlot(), context);
}
