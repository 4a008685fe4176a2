#pragma once
// The compositor's services that offscreen effects draw through: its viewport stack, its
// canvas-sized background quad drawn through an effect, and its layer flags.
#include "platform/d3d9/d3d9.h"

struct ID3DXEffect;

// Set in the layer flags while an offscreen effect holds the device's targets.
inline constexpr DWORD kLayerFlagTargetsHeld = 4;

class BlurDrawer {
public:
    virtual ~BlurDrawer() = default;
    // Mode 3 maps scene units to target pixels, for drawing into a render target.
    virtual void PushViewport(UINT width, UINT height, int mode) = 0;
    virtual void PopViewport() = 0;
    // The background quad drawn through every pass of effect's current technique.
    virtual void DrawBackgroundQuadWithEffect(ID3DXEffect* effect) = 0;
    virtual DWORD& LayerFlags() = 0;
};
