// The fixed-function texture stages: each operation and argument, stages without a texture,
// addressing modes and the bump-environment map.
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kTexel = 0x80804020;
constexpr D3DCOLOR kDiffuse = 0xC0408080;

class TextureStageTest : public ClipPathTest {
protected:
    void SetUp() override
    {
        ClipPathTest::SetUp();
        texture = MakeTexture(device.Get(), 2, 2, std::vector<std::uint32_t>(4, kTexel));
    }

    std::uint32_t DrawAndRead(const ScreenQuad& quad = FullScreenQuad(kDiffuse), UINT x = 32, UINT y = 24)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(DrawQuad(device.Get(), quad), D3D_OK);
        return ReadBack().At(x, y);
    }

    void Stage(DWORD stage, DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1,
               DWORD alphaArg2)
    {
        device->SetTextureStageState(stage, D3DTSS_COLOROP, colorOp);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, colorArg1);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, colorArg2);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alphaArg1);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, alphaArg2);
    }

    ComPtr<IDirect3DTexture9> texture;
};

TEST_P(TextureStageTest, OperationsOnTextureDiffuseAndCurrent)
{
    struct Case {
        const char* name;
        DWORD op, arg1, arg2, aop, aarg1, aarg2;
        DWORD op1, arg11, arg12; // stage 1, DISABLE for none
        std::uint32_t expected;
    };
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR, off = D3DTOP_DISABLE;
    const Case cases[] = {
        {"disabled stage 0 shows the diffuse colour", off, T, C, off, T, C, off, 0, 0, kDiffuse},
        {"select arg1", D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D, off, 0, 0, kTexel},
        {"select arg2", D3DTOP_SELECTARG2, T, D, D3DTOP_SELECTARG2, T, D, off, 0, 0, kDiffuse},
        {"mixed colour and alpha", D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG2, T, D, off, 0, 0, 0xC0804020},
        {"modulate", D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D, off, 0, 0, 0x60202010},
        {"add saturates", D3DTOP_ADD, T, D, D3DTOP_ADD, T, D, off, 0, 0, 0xFFC0C0A0},
        {"current at stage 0 is the diffuse colour", D3DTOP_MODULATE, T, C, D3DTOP_MODULATE, T, C, off, 0, 0,
         0x60202010},
        {"stage 1 modulates the current colour", D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D, D3DTOP_MODULATE,
         C, D, 0x80202010},
        {"stage 1 adds the texture factor", D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D, D3DTOP_ADD, C, F,
         0x80C06030},
    };
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF402010);
    for (const Case& c : cases) {
        device->SetTexture(0, texture.Get());
        Stage(0, c.op, c.arg1, c.arg2, c.aop, c.aarg1, c.aarg2);
        Stage(1, c.op1, c.arg11, c.arg12, D3DTOP_DISABLE, T, C);
        std::uint32_t got = DrawAndRead();
        EXPECT_TRUE(Near(got, c.expected, 2)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

TEST_P(TextureStageTest, StagesWithoutATexture)
{
    // The default stage 0 (texture times diffuse, texture alpha) with no texture set shows the
    // vertex colour and alpha; a missing texture as second argument reads opaque black.
    device->SetTexture(0, nullptr);
    EXPECT_TRUE(Near(DrawAndRead(), kDiffuse, 1)) << Hex(DrawAndRead());
    Stage(0, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    EXPECT_EQ(Hex(DrawAndRead()), "FF000000");
    // A later stage without its texture ends the cascade: stage 1 would otherwise add black.
    device->SetTexture(0, texture.Get());
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    Stage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
    EXPECT_TRUE(Near(DrawAndRead(), kTexel, 1)) << Hex(DrawAndRead());
}

TEST_P(TextureStageTest, AddressModesWrapMirrorAndClamp)
{
    // Four texels red, green, blue, white across; u runs from -1 to 2 over 48 pixels.
    ComPtr<IDirect3DTexture9> strip =
        MakeTexture(device.Get(), 4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    device->SetTexture(0, strip.Get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ScreenQuad quad = MakeScreenQuad(-0.5f, -0.5f, 47.5f, 47.5f, 0xFFFFFFFF, -1.0f, 0.0f, 2.0f, 1.0f);
    struct Case {
        DWORD mode;
        std::uint32_t at2, at21, at38, at44; // u = -0.84, 0.34, 1.41, 1.78
    };
    const Case cases[] = {
        {D3DTADDRESS_WRAP, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFFFFFFFF},
        {D3DTADDRESS_MIRROR, 0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000},
        {D3DTADDRESS_CLAMP, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(DrawQuad(device.Get(), quad), D3D_OK);
        d3d9gl::Image image = ReadBack();
        EXPECT_EQ(Hex(image.At(2, 10)), Hex(c.at2)) << "mode " << c.mode;
        EXPECT_EQ(Hex(image.At(21, 10)), Hex(c.at21)) << "mode " << c.mode;
        EXPECT_EQ(Hex(image.At(38, 10)), Hex(c.at38)) << "mode " << c.mode;
        EXPECT_EQ(Hex(image.At(44, 10)), Hex(c.at44)) << "mode " << c.mode;
    }
}

TEST_P(TextureStageTest, BumpEnvMapDisplacesTheNextStagesTexture)
{
    // Stage 0 holds a constant (du, dv) = (64, 0) / 127; stage 1 four vertical stripes. The
    // matrix scales du by 0.5: the next stage reads a quarter of the texture further right.
    ComPtr<IDirect3DTexture9> bump;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, bump.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(bump->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            BYTE* p = static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2;
            p[0] = 64; // U
            p[1] = 0;  // V
        }
    bump->UnlockRect(0);
    ComPtr<IDirect3DTexture9> stripes =
        MakeTexture(device.Get(), 4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    device->SetTexture(0, bump.Get());
    device->SetTexture(1, stripes.Get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(0.5f * 127.0f / 64.0f * 0.5f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, FloatBits(0.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, FloatBits(0.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, FloatBits(0.0f));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    // Pixel 4 of 64 sits in stripe 0 (red) undisplaced; displaced by a quarter it reads green.
    EXPECT_EQ(Hex(DrawAndRead(FullScreenQuad(), 4, 20)), "FF00FF00");
    EXPECT_EQ(Hex(DrawAndRead(FullScreenQuad(), 52, 20)), "FFFF0000"); // white wraps round to red
    // A zero matrix leaves the coordinates alone.
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(0.0f));
    EXPECT_EQ(Hex(DrawAndRead(FullScreenQuad(), 4, 20)), "FFFF0000");
    // The second row of the matrix moves u by dv: a V-only map with M10 shifts the same way.
    ASSERT_EQ(bump->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            BYTE* p = static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2;
            p[0] = 0;
            p[1] = 64;
        }
    bump->UnlockRect(0);
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, FloatBits(0.5f * 127.0f / 64.0f * 0.5f));
    EXPECT_EQ(Hex(DrawAndRead(FullScreenQuad(), 4, 20)), "FF00FF00");
}

INSTANTIATE_TEST_SUITE_P(ClipPaths, TextureStageTest, ::testing::Values(false, true), ClipPathName);

} // namespace
} // namespace d3d9test
