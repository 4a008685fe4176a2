#pragma once
// The headless 64 x 48 device installed as the player's device for the test's duration.
#include "platform/d3d9/device_fixture.h"
#include "player/render/render_device.h"

namespace rendertest {

class RenderDeviceTest : public d3d9test::DeviceTest {
protected:
    void SetUp() override
    {
        d3d9test::DeviceTest::SetUp();
        SetRenderDevice(device.Get());
    }
    void TearDown() override { SetRenderDevice(nullptr); }

    // A managed A8R8G8B8 texture of w x h filled with one colour.
    ComPtr<IDirect3DTexture9> SolidTexture(UINT w, UINT h, D3DCOLOR colour)
    {
        ComPtr<IDirect3DTexture9> texture;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                                        nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
            for (UINT x = 0; x < w; ++x) row[x] = colour;
        }
        texture->UnlockRect(0);
        return texture;
    }

    // The colour at (x, y) of level 0 of texture.
    D3DCOLOR PixelOf(IDirect3DTexture9* texture, UINT x, UINT y)
    {
        d3d9gl::Image image = ReadTarget(texture);
        return x < image.width && y < image.height ? image.At(x, y) : 0xDEADBEEF;
    }

    // The surface currently bound as render target 0 is level 0 of texture.
    bool IsRenderTarget(IDirect3DTexture9* texture)
    {
        ComPtr<IDirect3DSurface9> bound, level;
        device->GetRenderTarget(0, bound.ReleaseAndGetAddressOf());
        if (!texture || FAILED(texture->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()))) return false;
        return bound.Get() == level.Get();
    }
};

} // namespace rendertest
