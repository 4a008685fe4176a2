#pragma once
// The headless device the drawing benchmarks run on: an A8R8G8B8 back buffer of the given
// size with a D24S8 depth surface, presenting immediately.
#include <cstdlib>

#include "platform/d3d9/d3d9.h"

// d3d receives the Direct3D object; an empty device when either cannot be made.
inline ComPtr<IDirect3DDevice9> CreateHeadlessBenchDevice(ComPtr<IDirect3D9>& d3d, UINT width, UINT height)
{
    setenv("MORVELIN_HEADLESS", "1", 0);
    d3d = ComPtr<IDirect3D9>::Attach(Direct3DCreate9(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ComPtr<IDirect3DDevice9> device;
    if (!d3d || d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                  device.ReleaseAndGetAddressOf()) != D3D_OK)
        device.Reset();
    return device;
}
