#pragma once
// Bits of the compositor's layer state during one composite.
#include "platform/d3d9/d3d9.h"
#include "player/render/blur_drawer.h"

// Draws that honour the layer flags copy (SRCBLEND ONE, DESTBLEND ZERO) while either of the
// first two is set: a separate layer opened under a layer user, or a fresh layer.
inline constexpr DWORD kLayerFlagSeparate = 1;
inline constexpr DWORD kLayerFlagFresh = 2;
// kLayerFlagTargetsHeld (4): the blur objects hold the device's targets.
// The object just drawn left premultiplied colour for a layer user above it ...
inline constexpr DWORD kLayerFlagPremultipliedBelow = 8;
// ... which the layer switch turns into: draws add the source unscaled (SRCBLEND ONE).
inline constexpr DWORD kLayerFlagPremultiplied = 16;
