#pragma once
// The Direct3D device the player's drawing code uses: the framework's device, unless another
// one was installed (tests install a headless device of their own).
#include "platform/d3d9/d3d9.h"

IDirect3DDevice9* GetRenderDevice();
// device becomes the player's device (not counted: it must outlive its use); null returns
// to the framework's device.
void SetRenderDevice(IDirect3DDevice9* device);

// The states the player sets on its device once it is made, beyond the device's own defaults:
// alpha is never written into render target 0, whichever target that is.
void SetPlayerDeviceStates(IDirect3DDevice9* device);
