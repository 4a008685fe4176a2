#pragma once
// The device's scissor test on while the scope lasts, and its former state back afterwards.
#include "platform/d3d9/d3d9.h"

class ScissorScope {
public:
    explicit ScissorScope(IDirect3DDevice9* device) : device_(device)
    {
        if (!device_) return;
        device_->GetRenderState(D3DRS_SCISSORTESTENABLE, &was_);
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    }
    ~ScissorScope()
    {
        if (device_) device_->SetRenderState(D3DRS_SCISSORTESTENABLE, was_);
    }
    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;

    // Limits the following draws and clears to rect. A new render target resets the
    // rectangle to the whole target, so this follows every change of target.
    void Limit(const RECT& rect)
    {
        if (device_) device_->SetScissorRect(&rect);
    }

private:
    IDirect3DDevice9* device_;
    DWORD was_ = FALSE;
};
