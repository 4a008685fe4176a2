/*
 * Builds the effects' private two-slot render targets and scopes drawing into them.
 * CreatePrivateTargets sizes the chain from the back buffer. While a PrivateDraw lives, drawing
 * goes to the chain's current slot under a pushed viewport. Next flips to the other slot, and End
 * or the destructor restores the device's target and viewport once.
 */
#include "background/effects/private_targets.h"

#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "player/render/render_target_multiplier.h"
#include "player/render/texture_utils.h"

bool CreatePrivateTargets(RenderTargetChain& chain)
{
    const D3DSURFACE_DESC back = GetBackBufferDesc();
    const UINT made = CreateAtLargestMultiple(RenderTargetMultiplier(GetRenderDevice()), back.Width, back.Height,
                                              [&chain](UINT w, UINT h) { return chain.Create(w, h); });
    // A size refused half-way leaves some textures: the effect then keeps to the picture.
    if (made == 0) chain.Release();
    return made != 0;
}

PrivateDraw::PrivateDraw(RenderTargetChain& chain, BlurDrawer& drawer) : chain_(chain), drawer_(drawer)
{
    if (!chain_.HasTextures()) return;
    chain_.BeginDraw();
    drawer_.PushViewport(chain_.Width(), chain_.Height(), 3);
    ClearTargetColour(GetRenderDevice(), 0x00000000);
    open_ = true;
}

PrivateDraw::~PrivateDraw() { End(); }

IDirect3DTexture9* PrivateDraw::Next()
{
    const int drawn = chain_.Index();
    // (drawn + 1) & 1 picks the other of the two slots: slot 0 gives 1 and slot 1 gives 0.
    chain_.SelectTarget((drawn + 1) & 1);
    ClearTargetColour(GetRenderDevice(), 0x00000000);
    return chain_.Slot(drawn);
}

IDirect3DTexture9* PrivateDraw::End()
{
    // A second End, or the destructor after End, only answers the current texture and pops no
    // viewport again.
    if (!open_) return chain_.Current();
    open_ = false;
    IDirect3DTexture9* drawn = chain_.EndDraw(false);
    drawer_.PopViewport();
    return drawn;
}
