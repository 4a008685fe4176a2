#pragma once
// How many times the back buffer's size the compositor's render targets are made at most.
#include "platform/d3d9/d3d9.h"

inline constexpr UINT kRenderTargetMultiplier = 3;

// kRenderTargetMultiplier limited by the layer's render-target scale cap for device.
UINT RenderTargetMultiplier(IDirect3DDevice9* device);
