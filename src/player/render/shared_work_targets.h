#pragma once
// Render targets that every blur of one size draws through. A blur clears what its passes
// read before it draws, and its owner lays the result over the picture before any other
// blur runs, so one set per size serves all of them instead of one set per object.
#include "platform/d3d9/d3d9.h"

// The shared render target of that size and slot (A, B, a mask...) on device, made on first
// use; empty when the device refuses it.
ComPtr<IDirect3DTexture9> SharedWorkTarget(IDirect3DDevice9* device, UINT width, UINT height, int slot);

// Drops the shared targets no blur holds any longer, so that the last holder to let go
// (on device loss, or when it goes) takes them with it.
void ReleaseUnheldWorkTargets();
