#pragma once
// The headless device the drawing benchmarks run on: a back buffer of the given size
// (A8R8G8B8 unless format says otherwise) with a D24S8 depth surface, presenting immediately.
#include <cstdlib>

#include "platform/d3d9/d3d9.h"
#include "player/slides/offscreen_build.h"

// d3d receives the Direct3D object; an empty device when either cannot be made.
inline ComPtr<IDirect3DDevice9> CreateHeadlessBenchDevice(ComPtr<IDirect3D9>& d3d, UINT width, UINT height,
                                                          D3DFORMAT format = D3DFMT_A8R8G8B8)
{
    setenv("MORVELIN_HEADLESS", "1", 0);
    return CreateHeadlessDevice(d3d, width, height, format);
}
