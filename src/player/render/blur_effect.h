#pragma once
// Gaussian blur of what an owner draws: the drawing goes into work texture A at a reduced
// size, then passes of the blur effect ping-pong between A and B (vertical first, always
// ending with a horizontal pass into A), each drawing the compositor's background quad.
#include <algorithm>

#include "framework/params/media_param_t.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/blur_drawer.h"
#include "player/render/losable_obj.h"
#include "player/render/render_target_chain.h"

// An offscreen effect: the picture's full size, the work size, the device targets saved
// while the effect draws, and the effect (set by the owner).
class ZQI_PrerenderEffect : public ZQI_LosableObj {
public:
    UINT fullWidth = 0;
    UINT fullHeight = 0;
    UINT workWidth = 0;
    UINT workHeight = 0;
    ComPtr<ID3DXEffect> effect;

protected:
    HeldTargets saved_;
};

// A stored count of extra blur pass pairs, as the blur is run with it: pairs beyond 16 only
// repeat a blur that has long become flat, and a count of millions would stall every frame.
inline int ClampedBlurPairs(int stored) { return std::clamp(stored, 0, 16); }

class ZQI_BlurEffect : public ZQI_PrerenderEffect {
public:
    void OnLostDevice() override;
    void OnResetDevice() override { CreateTargets(); }

    // Work size = full size x (100 - min(percent, 80)) / 100, each side at least 1.
    void ComputeWorkSize();
    // A and B at the work size, kept when they already have it (each pass clears its
    // target first, so nothing they held is seen); false (nothing made) when a work side
    // is 0. A texture the device refuses stays empty and is then neither drawn into nor read.
    bool CreateTargets();
    void OnPercentChanged();

    // Marks the drawer's targets held and saves the device's target 0 and depth surface.
    void SaveCurrentTargets(BlurDrawer& drawer);
    // SaveCurrentTargets, then A becomes the target (no depth surface) at the work size,
    // cleared to transparent black, for the owner's drawing.
    void BeginRenderToSource(BlurDrawer& drawer);
    // The blur passes (2 + 2 x extraPairs; a negative count is 0), then the saved targets
    // back, the viewport popped and the targets-held flag cleared. The result is in A.
    void Apply(BlurDrawer& drawer, int extraPairs);
    // One pass: destination as the target, cleared, drawn from source by technique.
    void RunPass(IDirect3DTexture9* destination, IDirect3DTexture9* source, BlurDrawer& drawer,
                 const char* technique);

    IDirect3DTexture9* WorkTextureA() const { return workA_.Get(); }
    IDirect3DTexture9* WorkTextureB() const { return workB_.Get(); }

    MediaParamT<unsigned int> reductionPercent;

protected:
    void ReleaseWorkTextures();

    ComPtr<IDirect3DTexture9> workA_;
    ComPtr<IDirect3DTexture9> workB_;
};
