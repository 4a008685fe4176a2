#pragma once
// Gaussian blur of what an owner draws: the drawing goes into work texture A at a reduced
// size, then passes of the blur effect ping-pong between A and B (vertical first, always
// ending with a horizontal pass into A), each drawing the compositor's background quad.
// Each pass reaches a few texels on either side of a pixel, so around a drawing that covers
// part of A nothing but the cleared colour can arise beyond the drawing grown by that reach
// per pass: the passes are limited to that rectangle.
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

// Texels a blur pass reads on either side of a pixel: four taps, and one more for the
// filter's rounding between neighbouring texels.
inline constexpr LONG kBlurPassReach = 5;

class ZQI_BlurEffect : public ZQI_PrerenderEffect {
public:
    ZQI_BlurEffect() = default;
    // Lets go of the shared work targets.
    ~ZQI_BlurEffect() override;
    void OnLostDevice() override;
    void OnResetDevice() override { CreateTargets(); }

    // Work size = full size x (100 - min(percent, 80)) / 100, each side at least 1.
    void ComputeWorkSize();
    // A and B at the work size, kept when they already have it, else the ones every blur of
    // that size shares (each use clears what it reads, so nothing they held is seen); false
    // (nothing made) when a work side is 0. A texture the device refuses stays empty and is
    // then neither drawn into nor read.
    bool CreateTargets();
    void OnPercentChanged();

    // Marks the drawer's targets held and saves the device's target 0 and depth surface.
    void SaveCurrentTargets(BlurDrawer& drawer);
    // SaveCurrentTargets, then A becomes the target (no depth surface) at the work size,
    // cleared to transparent black, for the owner's drawing; the device records where that
    // drawing lands.
    void BeginRenderToSource(BlurDrawer& drawer);
    // The blur passes (2 + 2 x extraPairs; a negative count is 0) over what the drawing since
    // BeginRenderToSource can reach (all of A when the device could not bound it), then the
    // saved targets back, the viewport popped and the targets-held flag cleared. The result
    // is in A.
    void Apply(BlurDrawer& drawer, int extraPairs);
    // As Apply, for a source in A that holds background everywhere outside sourceExtent
    // (null: anywhere), A entirely: the passes draw PassRect, and B around it is cleared to
    // background, so that every texel a pass reads holds what an unlimited pass would have.
    // A source that holds nothing but background needs no pass: A is already its blur.
    void ApplyWithin(BlurDrawer& drawer, int extraPairs, const RECT* sourceExtent, D3DCOLOR background);
    // The part of the work targets the passes draw: sourceExtent grown by every pass's
    // reach, within the targets; all of them for a null extent.
    RECT PassRect(const RECT* sourceExtent, int extraPairs) const;
    // One pass: destination as the target, limited to within, drawn from source by technique
    // without blending, so that it writes every pixel there.
    void RunPass(IDirect3DTexture9* destination, IDirect3DTexture9* source, BlurDrawer& drawer,
                 const char* technique, const RECT& within);

    IDirect3DTexture9* WorkTextureA() const { return workA_.Get(); }
    IDirect3DTexture9* WorkTextureB() const { return workB_.Get(); }

    MediaParamT<unsigned int> reductionPercent;

protected:
    void ReleaseWorkTextures();

    ComPtr<IDirect3DTexture9> workA_;
    ComPtr<IDirect3DTexture9> workB_;
};
