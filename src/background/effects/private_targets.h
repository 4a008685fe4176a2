#pragma once
// The private render targets of the effects that draw into a picture of their own (the copy
// of another object, the blur): a ping-pong pair at the largest multiple of the back buffer
// the device accepts, made when the effect is taken and again after a device reset.
#include "player/render/render_target_chain.h"

// Makes the chain at k, k - 1, ..., 1 times the back buffer; an empty chain when no size can
// be made. True when it was made.
bool CreatePrivateTargets(RenderTargetChain& chain);

// Draws into the chain's current texture, cleared to transparent black, in a viewport of the
// chain's size, until End gives the texture back; nothing changes without a chain.
class PrivateDraw {
public:
    PrivateDraw(RenderTargetChain& chain, class BlurDrawer& drawer);
    ~PrivateDraw();
    PrivateDraw(const PrivateDraw&) = delete;
    PrivateDraw& operator=(const PrivateDraw&) = delete;

    // The other slot becomes the target, cleared; answers the slot drawn so far.
    IDirect3DTexture9* Next();
    // Back to the device's own target and viewport; answers the texture drawn last.
    IDirect3DTexture9* End();

private:
    RenderTargetChain& chain_;
    BlurDrawer& drawer_;
    bool open_ = false;
};
