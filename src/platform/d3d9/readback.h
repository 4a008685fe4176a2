#pragma once
// Reading pixels back from any render target, the back buffer included, for tests and for
// the frame capture.
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace d3d9gl {

// An image as 32-bit D3DCOLOR words (0xAARRGGBB), top row first.
struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(UINT x, UINT y) const { return pixels[size_t(y) * width + x]; }
};

// Reads surface (a render target, the back buffer or a texture level) into image.
HRESULT ReadSurface(IDirect3DSurface9* surface, Image* image);
// Reads back buffer 0 of device.
HRESULT ReadBackBuffer(IDirect3DDevice9* device, Image* image);
// Reads what the last Present put on device's window (the window's own framebuffer, at the
// window's drawable size), top row first as on screen.
HRESULT ReadPresentedFrame(IDirect3DDevice9* device, Image* image);

} // namespace d3d9gl
