#pragma once
// MORVELIN_RT_SCALE=K: the largest multiple of the back-buffer size at which the scene makes
// its render targets. Without the switch there is no cap, except on a software renderer,
// where the cap is 1: a software rasteriser fills targets several times the back buffer's
// size too slowly for a frame rate.
#include "platform/d3d9/d3d9.h"

namespace d3d9gl {

inline constexpr UINT kNoRenderTargetScaleCap = 0xFFFFFFFFu;

// The cap from the switch's text (null when unset) and what the renderer is. Text that is
// not a whole number of at least 1 counts as unset.
UINT RenderTargetScaleCapFrom(const char* switchText, bool softwareRenderer);

// True when device draws through a software rasteriser (llvmpipe, softpipe, swrast).
bool IsSoftwareRenderer(IDirect3DDevice9* device);

// The cap for device, from the environment and its renderer.
UINT RenderTargetScaleCap(IDirect3DDevice9* device);

} // namespace d3d9gl
