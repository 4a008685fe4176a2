#pragma once
// A headless 64 x 48 device for pixel tests, with read-back helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/readback.h"

namespace d3d9test {

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

struct Rgba {
    int r, g, b, a;
};

inline Rgba Split(std::uint32_t c)
{
    return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), int(c >> 24)};
}

inline std::string Hex(std::uint32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

// True when every channel of actual is within tolerance of expected.
inline bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance, bool checkAlpha = true)
{
    Rgba a = Split(actual), e = Split(expected);
    return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance &&
           (!checkAlpha || std::abs(a.a - e.a) <= tolerance);
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Create(); }

    void Create(D3DFORMAT backFormat = D3DFMT_A8R8G8B8, bool depth = true)
    {
        d3d = ComPtr<IDirect3D9>::Attach(Direct3DCreate9(D3D_SDK_VERSION));
        ASSERT_TRUE(d3d);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = backFormat;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = depth ? TRUE : FALSE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        params = pp;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &pp, device.ReleaseAndGetAddressOf()),
                  D3D_OK);
        ASSERT_TRUE(device);
    }

    d3d9gl::Image ReadBack()
    {
        d3d9gl::Image image;
        EXPECT_EQ(d3d9gl::ReadBackBuffer(device.Get(), &image), D3D_OK);
        return image;
    }

    d3d9gl::Image ReadTarget(IDirect3DTexture9* texture)
    {
        ComPtr<IDirect3DSurface9> level;
        EXPECT_EQ(texture->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()), D3D_OK);
        d3d9gl::Image image;
        EXPECT_EQ(d3d9gl::ReadSurface(level.Get(), &image), D3D_OK);
        return image;
    }

    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    D3DPRESENT_PARAMETERS params;
};

// A device for drawing flat screen-space geometry: lighting, depth and culling off.
class FlatDeviceTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
};

// A device made on either clip path, glClipControl (false) or the GL 3.3 fallback (true),
// with lighting and depth off.
class ClipPathTest : public DeviceTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        d3d9gl::ForceClipControlFallback(GetParam());
        DeviceTest::SetUp();
        d3d9gl::ForceClipControlFallback(false);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
};
inline std::string ClipPathName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Fallback" : "ClipControl";
}

// Vertex layouts the tests draw with.
struct ScreenVertex { // XYZRHW | DIFFUSE
    float x, y, z, rhw;
    D3DCOLOR colour;
};
struct ScreenTexVertex { // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kScreenTexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A managed A8R8G8B8 texture of one level from 0xAARRGGBB words, top row first.
inline ComPtr<IDirect3DTexture9> MakeTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                             const std::vector<std::uint32_t>& argb)
{
    ComPtr<IDirect3DTexture9> texture;
    EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    texture.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    if (!texture) return texture;
    D3DLOCKED_RECT lr;
    EXPECT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(lr.pBits) + size_t(y) * lr.Pitch, &argb[size_t(y) * width], width * 4);
    texture->UnlockRect(0);
    return texture;
}

// Every texel of level 0 of a four-byte format set to colour (in the format's own order).
inline void FillTexture(IDirect3DTexture9* texture, D3DCOLOR colour)
{
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            std::memcpy(static_cast<BYTE*>(lr.pBits) + size_t(y) * lr.Pitch + size_t(x) * 4, &colour, 4);
    texture->UnlockRect(0);
}

// Texels written row by row into rect of a level (the whole level without one), each the low
// bytes of its word, as many as a texel of the texture's format holds.
inline void WriteTexels(IDirect3DTexture9* texture, UINT level, const std::vector<std::uint32_t>& texels,
                        const RECT* rect = nullptr)
{
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    const RECT r = rect ? *rect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    const size_t width = size_t(r.right - r.left), height = size_t(r.bottom - r.top);
    ASSERT_EQ(texels.size(), width * height);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(level, &lr, rect, 0), D3D_OK);
    const size_t bytes = size_t(lr.Pitch) / desc.Width;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * size_t(lr.Pitch) + x * bytes, &texels[y * width + x], bytes);
    texture->UnlockRect(level);
}

// A screen rectangle from (x0, y0) to (x1, y1) as a strip, with texture coordinates (u0, v0) at
// the top-left corner and (u1, v1) at the bottom-right.
struct ScreenQuad {
    ScreenTexVertex v[4];
};
inline ScreenQuad MakeScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float u0 = 0, float v0 = 0,
                                 float u1 = 1, float v1 = 1)
{
    return ScreenQuad{{{x0, y0, 0.5f, 1, colour, u0, v0},
                       {x1, y0, 0.5f, 1, colour, u1, v0},
                       {x0, y1, 0.5f, 1, colour, u0, v1},
                       {x1, y1, 0.5f, 1, colour, u1, v1}}};
}
// The quad that maps texel centres onto pixel centres over the whole 64 x 48 target.
inline ScreenQuad FullScreenQuad(D3DCOLOR colour = 0xFFFFFFFF)
{
    return MakeScreenQuad(-0.5f, -0.5f, float(kWidth) - 0.5f, float(kHeight) - 0.5f, colour);
}
inline HRESULT DrawQuad(IDirect3DDevice9* device, const ScreenQuad& quad)
{
    device->SetFVF(kScreenTexFvf);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.v, sizeof(ScreenTexVertex));
}

inline float Bits(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}
inline DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

} // namespace d3d9test
