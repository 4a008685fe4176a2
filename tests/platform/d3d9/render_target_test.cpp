// Render targets against the back buffer: what is drawn into a target and then sampled lands
// where the same drawing lands on the back buffer, winding and culling included; texels map
// onto pixels one to one with Direct3D 9's half-pixel rule; targets reset the viewport.
#include <algorithm>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

class RenderTargetTest : public ClipPathTest {
protected:
    void SetUp() override
    {
        ClipPathTest::SetUp();
        ASSERT_EQ(device->GetRenderTarget(0, backBuffer.ReleaseAndGetAddressOf()), D3D_OK);
        ASSERT_EQ(device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        target.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        ASSERT_EQ(target->GetSurfaceLevel(0, targetSurface.ReleaseAndGetAddressOf()), D3D_OK);
    }

    // Copies the target onto the whole back buffer, texel for pixel.
    void ShowTarget()
    {
        ASSERT_EQ(device->SetRenderTarget(0, backBuffer.Get()), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTexture(0, target.Get());
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        ASSERT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }

    ComPtr<IDirect3DSurface9> backBuffer;
    ComPtr<IDirect3DTexture9> target;
    ComPtr<IDirect3DSurface9> targetSurface;
};

struct Vertex3 { // XYZ | DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};

// Draws one right triangle whose right angle is the top-left corner of the screen area
// (8..56, 8..40), clockwise or not, either pre-transformed or through the identity transforms.
HRESULT DrawCornerTriangle(IDirect3DDevice9* device, bool clockwise, bool transformed)
{
    if (transformed) {
        auto clip = [](float x, float y) { return Vertex3{x / 32.0f - 1.0f, 1.0f - y / 24.0f, 0.5f, 0xFFFF8000}; };
        Vertex3 v[3] = {clip(8, 8), clip(56, 8), clip(8, 40)};
        if (!clockwise) std::swap(v[1], v[2]);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex3));
    }
    ScreenVertex v[3] = {{8, 8, 0.5f, 1, 0xFFFF8000}, {56, 8, 0.5f, 1, 0xFFFF8000}, {8, 40, 0.5f, 1, 0xFFFF8000}};
    if (!clockwise) std::swap(v[1], v[2]);
    device->SetFVF(kScreenFvf);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex));
}

TEST_P(RenderTargetTest, TrianglesCullAndLandAlikeOnTheBackBufferAndInATargetThenSampled)
{
    struct Case {
        DWORD cull;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {
        {D3DCULL_NONE, true, true}, {D3DCULL_NONE, false, true}, {D3DCULL_CCW, true, true},
        {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false}, {D3DCULL_CW, false, true},
    };
    for (bool transformed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "cull " << c.cull << " clockwise " << c.clockwise << " transformed "
                                              << transformed);
            // Directly on the back buffer.
            ASSERT_EQ(device->SetRenderTarget(0, backBuffer.Get()), D3D_OK);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device->SetRenderState(D3DRS_CULLMODE, c.cull);
            ASSERT_EQ(DrawCornerTriangle(device.Get(), c.clockwise, transformed), D3D_OK);
            d3d9gl::Image direct = ReadBack();
            EXPECT_EQ(direct.At(12, 12) == 0xFFFF8000, c.drawn) << Hex(direct.At(12, 12));
            EXPECT_EQ(Hex(direct.At(52, 36)), "FF000000"); // the far corner is never covered
            if (c.drawn) {
                EXPECT_EQ(Hex(direct.At(54, 9)), "FFFF8000"); // along the top edge
                EXPECT_EQ(Hex(direct.At(9, 38)), "FFFF8000"); // down the left edge
                EXPECT_EQ(Hex(direct.At(54, 38)), "FF000000");
            }

            // Into the target, read back directly and through sampling.
            ASSERT_EQ(device->SetRenderTarget(0, targetSurface.Get()), D3D_OK);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device->SetRenderState(D3DRS_CULLMODE, c.cull);
            ASSERT_EQ(DrawCornerTriangle(device.Get(), c.clockwise, transformed), D3D_OK);
            d3d9gl::Image inTarget = ReadTarget(target.Get());
            ShowTarget();
            d3d9gl::Image sampled = ReadBack();
            ASSERT_EQ(inTarget.pixels.size(), direct.pixels.size());
            int differences = 0;
            for (UINT y = 0; y < kHeight; ++y)
                for (UINT x = 0; x < kWidth; ++x)
                    differences += (direct.At(x, y) != inTarget.At(x, y)) + (direct.At(x, y) != sampled.At(x, y));
            EXPECT_EQ(differences, 0);
        }
    }
}

TEST_P(RenderTargetTest, TexelsMapOntoPixelsOneToOneWithThePointAndLinearFilters)
{
    std::vector<std::uint32_t> pattern(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) pattern[y * kWidth + x] = 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | ((x * 7 + y * 3) & 0xFF);
    ComPtr<IDirect3DTexture9> loaded = MakeTexture(device.Get(), kWidth, kHeight, pattern);
    for (DWORD filter : {DWORD(D3DTEXF_POINT), DWORD(D3DTEXF_LINEAR)}) {
        SCOPED_TRACE(::testing::Message() << "filter " << filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        // The loaded texture onto the target, then the target onto the back buffer.
        ASSERT_EQ(device->SetRenderTarget(0, targetSurface.Get()), D3D_OK);
        device->SetTexture(0, loaded.Get());
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        ASSERT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
        d3d9gl::Image inTarget = ReadTarget(target.Get());
        ShowTarget();
        d3d9gl::Image shown = ReadBack();
        int differences = 0;
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x) {
                differences += !Near(inTarget.At(x, y), pattern[y * kWidth + x], 1);
                differences += !Near(shown.At(x, y), pattern[y * kWidth + x], 1);
            }
        EXPECT_EQ(differences, 0) << "top-left " << Hex(shown.At(0, 0)) << " bottom-right " << Hex(shown.At(63, 47));
    }
}

TEST_P(RenderTargetTest, SettingATargetResetsTheViewportAndDepthMayBeNull)
{
    D3DVIEWPORT9 small{4, 4, 8, 8, 0.25f, 0.5f};
    ASSERT_EQ(device->SetViewport(&small), D3D_OK);
    ComPtr<IDirect3DTexture9> other;
    ASSERT_EQ(device->CreateTexture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                    other.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> otherSurface, current;
    ASSERT_EQ(other->GetSurfaceLevel(0, otherSurface.ReleaseAndGetAddressOf()), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, otherSurface.Get()), D3D_OK);
    D3DVIEWPORT9 vp;
    ASSERT_EQ(device->GetViewport(&vp), D3D_OK);
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Y, 0u);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 16u);
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    ASSERT_EQ(device->GetRenderTarget(0, current.ReleaseAndGetAddressOf()), D3D_OK);
    EXPECT_EQ(current.Get(), otherSurface.Get());
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);

    ComPtr<IDirect3DSurface9> depth, none;
    ASSERT_EQ(device->GetDepthStencilSurface(depth.ReleaseAndGetAddressOf()), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(depth->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, kWidth);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(device->GetDepthStencilSurface(none.ReleaseAndGetAddressOf()), D3DERR_NOTFOUND);
    EXPECT_FALSE(none);
    // Drawing with depth enabled and no depth surface still draws.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(DrawCornerTriangle(device.Get(), true, false), D3D_OK);
    d3d9gl::Image image = ReadTarget(other.Get());
    EXPECT_EQ(Hex(image.At(10, 10)), "FFFF8000");
}

TEST_P(RenderTargetTest, AutoDepthBufferKeepsTheNearerOfTwoQuads)
{
    struct Case {
        DWORD zfunc;
        DWORD zwrite;
        const char* expected; // after drawing far red, then near green, then far blue
    };
    const Case cases[] = {
        {D3DCMP_LESSEQUAL, TRUE, "FF00FF00"},
        {D3DCMP_GREATER, TRUE, "FFFF0000"}, // cleared to 0: only the first far quad is greater
        {D3DCMP_LESSEQUAL, FALSE, "FF0000FF"}, // nothing is recorded, every quad passes against 1.0
        {D3DCMP_ALWAYS, TRUE, "FF0000FF"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(device->SetRenderTarget(0, backBuffer.Get()), D3D_OK);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZFUNC, c.zfunc);
        device->SetRenderState(D3DRS_ZWRITEENABLE, c.zwrite);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, c.zfunc == D3DCMP_GREATER ? 0.0f : 1.0f, 0);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        const float depths[3] = {0.8f, 0.2f, 0.8f};
        const D3DCOLOR colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int i = 0; i < 3; ++i) {
            ScreenQuad q = MakeScreenQuad(0, 0, 64, 48, colours[i]);
            for (auto& v : q.v) v.z = depths[i];
            ASSERT_EQ(DrawQuad(device.Get(), q), D3D_OK);
        }
        EXPECT_EQ(Hex(ReadBack().At(30, 20)), c.expected) << "zfunc " << c.zfunc << " zwrite " << c.zwrite;
    }
}

// Draws without depth in between leave the depth buffer's contents and its use by later draws
// intact; so do switches to another depth surface and back, and a depth-only Clear.
TEST_P(RenderTargetTest, DepthSurvivesDrawsWithoutDepthAndSurfaceSwitches)
{
    auto quad = [&](float z, D3DCOLOR colour) {
        ScreenQuad q = MakeScreenQuad(0, 0, 64, 48, colour);
        for (auto& v : q.v) v.z = z;
        return DrawQuad(device.Get(), q);
    };
    ComPtr<IDirect3DSurface9> autoDepth, other;
    ASSERT_EQ(device->GetDepthStencilSurface(autoDepth.ReleaseAndGetAddressOf()), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                other.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(quad(0.2f, 0xFF00FF00), D3D_OK); // near green records 0.2

    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(quad(0.9f, 0xFFFF0000), D3D_OK); // no depth: drawn, nothing recorded
    EXPECT_EQ(Hex(ReadBack().At(30, 20)), "FFFF0000");
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_EQ(quad(0.5f, 0xFF0000FF), D3D_OK); // behind 0.2: hidden
    EXPECT_EQ(Hex(ReadBack().At(30, 20)), "FFFF0000");

    // Another depth surface, cleared far, lets the quad through; the first one still holds 0.2.
    ASSERT_EQ(device->SetDepthStencilSurface(other.Get()), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(quad(0.5f, 0xFF0000FF), D3D_OK);
    EXPECT_EQ(Hex(ReadBack().At(30, 20)), "FF0000FF");
    ASSERT_EQ(device->SetDepthStencilSurface(autoDepth.Get()), D3D_OK);
    ASSERT_EQ(quad(0.4f, 0xFFFFFF00), D3D_OK);
    EXPECT_EQ(Hex(ReadBack().At(30, 20)), "FF0000FF");

    // A depth-only Clear after a draw without depth reaches the depth buffer.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(quad(0.9f, 0xFFFF0000), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_EQ(quad(0.4f, 0xFFFFFF00), D3D_OK);
    EXPECT_EQ(Hex(ReadBack().At(30, 20)), "FFFFFF00");
}

// Reset makes a new back buffer and depth buffer, which may take the GL names of the old ones;
// both must be in use afterwards.
TEST_P(RenderTargetTest, DepthAndTargetWorkAfterReset)
{
    auto quad = [&](float z, D3DCOLOR colour) {
        ScreenQuad q = MakeScreenQuad(0, 0, 64, 48, colour);
        for (auto& v : q.v) v.z = z;
        return DrawQuad(device.Get(), q);
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(quad(0.2f, 0xFF00FF00), D3D_OK);
        ASSERT_EQ(quad(0.5f, 0xFF0000FF), D3D_OK); // behind: hidden
        EXPECT_EQ(Hex(ReadBack().At(30, 20)), "FF00FF00");
        backBuffer.Reset();
        targetSurface.Reset();
        target.Reset();
        D3DPRESENT_PARAMETERS pp = params;
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(ClipPaths, RenderTargetTest, ::testing::Values(false, true), ClipPathName);

} // namespace
} // namespace d3d9test
