// A source-alpha blend of a texture's own alpha over a known destination. Where every texel
// reads alpha 1 the blend is the texture itself; wherever one may not (a translucent texel, a
// texture written again, a border colour, an alpha taken from elsewhere) it must still blend.
#include <functional>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kDest = 0x80204060;
constexpr D3DCOLOR kOpaque = 0xFFC08020;
constexpr D3DCOLOR kTranslucent = 0x40C08020;
constexpr D3DCOLOR kTranslucentOverDest = 0x70485050; // worked per channel: s x 0x40 + d x 0xBF

class OpaqueSourceBlendTest : public FlatDeviceTest {
protected:
    void SetUp() override
    {
        FlatDeviceTest::SetUp();
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }

    // A 2 x 2 texture of one colour in the given format.
    ComPtr<IDirect3DTexture9> Filled(D3DFORMAT format, D3DCOLOR colour)
    {
        ComPtr<IDirect3DTexture9> texture;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, format, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        FillTexture(texture.Get(), colour);
        return texture;
    }

    std::uint32_t DrawOver(IDirect3DTexture9* texture, const ScreenQuad& quad = FullScreenQuad())
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest, 1.0f, 0);
        device->SetTexture(0, texture);
        EXPECT_EQ(DrawQuad(device.Get(), quad), D3D_OK);
        return ReadBack().At(32, 24);
    }
};

TEST_F(OpaqueSourceBlendTest, OnlyATextureReadingAlphaOneEverywhereReplaces)
{
    struct Case {
        const char* name;
        std::function<std::uint32_t()> draw;
        std::uint32_t expected;
    };
    const ScreenQuad outside = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFF, 2, 2, 3, 3);
    const Case cases[] = {
        {"opaque", [&] { return DrawOver(Filled(D3DFMT_A8R8G8B8, kOpaque).Get()); }, kOpaque},
        {"translucent", [&] { return DrawOver(Filled(D3DFMT_A8R8G8B8, kTranslucent).Get()); },
         kTranslucentOverDest},
        // The stored alpha of a format without alpha is never read.
        {"no alpha channel", [&] { return DrawOver(Filled(D3DFMT_X8R8G8B8, kTranslucent).Get()); }, kOpaque},
        {"opaque, then written translucent",
         [&] {
             ComPtr<IDirect3DTexture9> t = Filled(D3DFMT_A8R8G8B8, kOpaque);
             DrawOver(t.Get());
             FillTexture(t.Get(), kTranslucent);
             return DrawOver(t.Get());
         },
         kTranslucentOverDest},
        // Outside the texture the border colour, alpha 0, leaves the destination.
        {"opaque, read at its border",
         [&] {
             device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
             device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
             device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00000000);
             const std::uint32_t got = DrawOver(Filled(D3DFMT_A8R8G8B8, kOpaque).Get(), outside);
             device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
             device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
             return got;
         },
         kDest},
        // The fragment's alpha is the vertices' here, not the texture's.
        {"opaque, alpha from the vertices",
         [&] {
             device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
             const std::uint32_t got = DrawOver(Filled(D3DFMT_A8R8G8B8, kOpaque).Get(), FullScreenQuad(0x40FFFFFF));
             device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             return got;
         },
         kTranslucentOverDest},
    };
    for (const Case& c : cases) {
        const std::uint32_t got = c.draw();
        EXPECT_TRUE(Near(got, c.expected, 2)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

} // namespace
} // namespace d3d9test
