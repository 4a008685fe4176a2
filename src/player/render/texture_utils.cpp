/*
 * Texture helpers: size and format descriptions of the back buffer and current render target,
 * level-to-level copies through D3DX, in-place alpha premultiplication, and mip-mapped copies
 * whose lower levels are each filtered from the level above.
 */
#include "player/render/texture_utils.h"

#include <algorithm>
#include <cstdint>

#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_device.h"

namespace {

D3DSURFACE_DESC DescOf(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc{};
    // A failed GetDesc may have written part of it: the answer is then all zero.
    if (!surface || FAILED(surface->GetDesc(&desc))) desc = D3DSURFACE_DESC{};
    return desc;
}

} // namespace

bool CopyTextureLevel(IDirect3DTexture9* to, UINT toLevel, IDirect3DTexture9* from, UINT fromLevel)
{
    if (!to || !from) return false;
    ComPtr<IDirect3DSurface9> dst, src;
    if (FAILED(to->GetSurfaceLevel(toLevel, dst.ReleaseAndGetAddressOf())) ||
        FAILED(from->GetSurfaceLevel(fromLevel, src.ReleaseAndGetAddressOf()))) {
        return false;
    }
    // Null rectangles copy the whole source onto the whole destination, so differing sizes are
    // scaled by the triangle filter; a colour key of 0 turns keying off.
    return SUCCEEDED(
        D3DXLoadSurfaceFromSurface(dst.Get(), nullptr, nullptr, src.Get(), nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0));
}

D3DSURFACE_DESC GetBackBufferDesc()
{
    ComPtr<IDirect3DSurface9> surface;
    if (IDirect3DDevice9* device = GetRenderDevice()) {
        if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, surface.ReleaseAndGetAddressOf()))) {
            // The surface is reset on failure, so DescOf sees none and answers zeros.
            surface.Reset();
        }
    }
    return DescOf(surface.Get());
}

D3DSURFACE_DESC GetRenderTargetDesc()
{
    ComPtr<IDirect3DSurface9> surface;
    if (IDirect3DDevice9* device = GetRenderDevice()) {
        if (FAILED(device->GetRenderTarget(0, surface.ReleaseAndGetAddressOf()))) surface.Reset();
    }
    return DescOf(surface.Get());
}

bool PremultiplyTextureAlpha(IDirect3DTexture9* texture)
{
    if (!texture) return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return false;
    if (desc.Format == D3DFMT_DXT1) return true;
    if (desc.Format != D3DFMT_A8R8G8B8) return false;

    const RECT whole{0, 0, LONG(desc.Width), LONG(desc.Height)};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &whole, 0)) || !locked.pBits) return false;
    for (UINT y = 0; y < desc.Height; ++y) {
        // Rows are Pitch bytes apart, which may be more than 4 × Width.
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            std::uint8_t* bgra = row + 4 * std::size_t(x);
            // A / 256, so opaque colour bytes drop by one: the stored pictures expect it.
            const float f = float(bgra[3]) * 0.00390625f;
            // Bytes 0 to 2 are blue, green and red in A8R8G8B8 memory order; byte 3, the alpha, is
            // left as it is.
            for (int c = 0; c < 3; ++c) bgra[c] = static_cast<std::uint8_t>(float(bgra[c]) * f);
        }
    }
    texture->UnlockRect(0);
    return true;
}

ComPtr<IDirect3DTexture9> CopyTextureIntoMipmapped(const TextureRef& source, UINT width, UINT height,
                                                   D3DFORMAT format)
{
    ComPtr<IDirect3DTexture9> copy;
    if (!source.texture) return copy;
    ComPtr<IDirect3DDevice9> device;
    if (FAILED(source.texture->GetDevice(device.ReleaseAndGetAddressOf())) || !device) return copy;
    // A level count of 0 asks D3DX for a full chain down to 1×1. The managed pool keeps the copy
    // through a device reset.
    if (FAILED(D3DXCreateTexture(device.Get(), width, height, 0, 0, format, D3DPOOL_MANAGED,
                                 copy.ReleaseAndGetAddressOf()))) {
        copy.Reset();
        return copy;
    }
    CopyTextureLevel(copy.Get(), 0, source.texture.Get(), 0);
    // Lower levels are filled too, so that minified samples show the picture.
    for (UINT level = 1; level < copy->GetLevelCount(); ++level) CopyTextureLevel(copy.Get(), level, copy.Get(), level - 1);
    return copy;
}

void StoreMipmappedTextureCopy(TextureRef& picture, const TextureRef& source, int shift)
{
    // Example: shift 2 gives 512. The clamp keeps the shift from overflowing a UINT, since 128 <<
    // 24 is 2^31.
    const UINT side = 128u << std::clamp(shift, 0, 24);
    picture.texture = CopyTextureIntoMipmapped(source, side, side, D3DFMT_UNKNOWN);
}
