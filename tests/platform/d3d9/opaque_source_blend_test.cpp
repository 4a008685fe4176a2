// A source-alpha blend of a texture's own alpha over a known destination. Where every texel
// reads alpha 1 the blend is the texture itself; wherever one may not (a translucent texel, a
// texture written again, a border colour, an alpha taken from elsewhere) it must still blend.
#include <functional>
#include <utility>
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kDest = 0x80204060;
constexpr D3DCOLOR kOpaque = 0xFFC08020;
constexpr D3DCOLOR kTranslucent = 0x40C08020;
constexpr D3DCOLOR kTranslucentOverDest = 0x70485050; // worked per channel: s x 0x40 + d x 0xBF
// Half alpha over kDest, worked per channel as s x 0x80 + d x 0x7F.
constexpr D3DCOLOR kSoft = 0x80FF4020;
constexpr D3DCOLOR kSoftOverDest = 0x80904040;
constexpr D3DCOLOR kSoftWhite = 0x80FFFFFF;
constexpr D3DCOLOR kSoftWhiteOverDest = 0x8090A0B0;
constexpr D3DCOLOR kBorder = 0x6010E0A0;
// Worked per channel: s x 0x60 + d x 0x9F (alpha: 0x60 x 0x60 + 0x80 x 0x9F).
constexpr D3DCOLOR kBorderOverDest = 0x741A7C78;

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

    // The texture read through the address modes given, which are then put back to wrap.
    std::uint32_t DrawAddressed(IDirect3DTexture9* texture, DWORD u, DWORD v, const ScreenQuad& quad)
    {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, u);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, v);
        const std::uint32_t got = DrawOver(texture, quad);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        return got;
    }

    // A 4 x 3 texture over the whole target, each texel 16 pixels square: the pixel at the
    // centre of each texel's square, row by row.
    std::vector<std::uint32_t> DrawTexels(IDirect3DTexture9* texture)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest, 1.0f, 0);
        device->SetTexture(0, texture);
        EXPECT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
        const d3d9gl::Image image = ReadBack();
        std::vector<std::uint32_t> pixels;
        for (UINT y = 0; y < 3; ++y)
            for (UINT x = 0; x < 4; ++x) pixels.push_back(image.At(x * 16 + 8, y * 16 + 8));
        return pixels;
    }

    ComPtr<IDirect3DTexture9> Made(UINT width, UINT height, UINT levels, D3DFORMAT format)
    {
        ComPtr<IDirect3DTexture9> texture;
        EXPECT_EQ(device->CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED,
                                        texture.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        return texture;
    }
};

void ExpectPixels(const char* name, const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected)
{
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(Near(got[i], expected[i], 2)) << name << ", texel " << i << ": " << Hex(got[i]) << " expected "
                                                  << Hex(expected[i]);
}

TEST_F(OpaqueSourceBlendTest, OnlyATextureReadingAlphaOneEverywhereReplaces)
{
    struct Case {
        const char* name;
        std::function<std::uint32_t()> draw;
        std::uint32_t expected;
    };
    const ScreenQuad outside = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFF, 2, 2, 3, 3);
    const ScreenQuad outsideAcrossU = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFF, 2, 0, 3, 1);
    const ScreenQuad outsideAcrossV = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFF, 0, 2, 1, 3);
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
        // Outside the texture the border colour, alpha 0, leaves the destination: on both
        // axes, or on the one axis that reads outside while the other clamps inside.
        {"opaque, read at its border",
         [&] {
             device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00000000);
             return DrawAddressed(Filled(D3DFMT_A8R8G8B8, kOpaque).Get(), D3DTADDRESS_BORDER, D3DTADDRESS_BORDER,
                                  outside);
         },
         kDest},
        {"opaque, read at its border across u",
         [&] {
             return DrawAddressed(Filled(D3DFMT_A8R8G8B8, kOpaque).Get(), D3DTADDRESS_BORDER, D3DTADDRESS_CLAMP,
                                  outsideAcrossU);
         },
         kDest},
        {"opaque, read at its border across v",
         [&] {
             return DrawAddressed(Filled(D3DFMT_A8R8G8B8, kOpaque).Get(), D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER,
                                  outsideAcrossV);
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

// Every texel's own alpha decides: one soft texel anywhere, first, last or inside, keeps the
// blend for the whole draw, and so does one written alone through a lock of part of the level.
TEST_F(OpaqueSourceBlendTest, OneTexelBelowFullAlphaAnywhereKeepsTheBlend)
{
    const std::vector<std::uint32_t> opaque(12, kOpaque), soft(12, kSoft);
    auto with = [](std::vector<std::uint32_t> texels, size_t at, std::uint32_t texel) {
        texels[at] = texel;
        return texels;
    };
    const struct {
        const char* name;
        std::vector<std::uint32_t> texels;
        RECT part;  // written alone after a first draw, when not empty
        std::uint32_t partTexel;
    } cases[] = {
        {"a white sprite with soft alpha", std::vector<std::uint32_t>(12, kSoftWhite), {}, 0},
        {"soft at the first texel", with(opaque, 0, kSoft), {}, 0},
        {"soft at a texel inside", with(opaque, 5, kSoft), {}, 0},
        {"soft at the last texel", with(opaque, 11, kSoft), {}, 0},
        {"opaque, then a texel inside written soft alone", opaque, {2, 1, 3, 2}, kSoft},
        {"soft, then one texel written opaque alone", soft, {1, 0, 2, 1}, kOpaque},
    };
    for (const auto& c : cases) {
        ComPtr<IDirect3DTexture9> texture = Made(4, 3, 1, D3DFMT_A8R8G8B8);
        WriteTexels(texture.Get(), 0, c.texels);
        std::vector<std::uint32_t> texels = c.texels;
        if (c.part.right > c.part.left) {
            DrawTexels(texture.Get());
            WriteTexels(texture.Get(), 0, {c.partTexel}, &c.part);
            texels[size_t(c.part.top) * 4 + size_t(c.part.left)] = c.partTexel;
        }
        std::vector<std::uint32_t> expected;
        for (std::uint32_t t : texels)
            expected.push_back(t == kSoft ? kSoftOverDest : t == kSoftWhite ? kSoftWhiteOverDest : t);
        ExpectPixels(c.name, DrawTexels(texture.Get()), expected);
    }
}

// Formats other than eight-bit ARGB keep their alpha where they have one (one soft texel
// first, the others opaque), and read alpha 1 where they have none, whatever their spare bits.
TEST_F(OpaqueSourceBlendTest, OtherFormatsBlendByTheAlphaTheyRead)
{
    const struct {
        const char* name;
        D3DFORMAT format;
        std::uint32_t first, rest;            // stored texels
        std::uint32_t firstDrawn, restDrawn;  // worked over kDest
    } cases[] = {
        {"alpha only", D3DFMT_A8, 0x80, 0xFF, 0x80102030, 0xFF000000},
        {"four bits each", D3DFMT_A4R4G4B4, 0x8F42, 0xFF42, 0x8497423F, 0xFFFF4422},
        {"one bit of alpha", D3DFMT_A1R5G5B5, 0x7E08, 0xFE08, kDest, 0xFFFF8442},
        {"a spare bit, clear", D3DFMT_X1R5G5B5, 0x7E08, 0xFE08, 0xFFFF8442, 0xFFFF8442},
    };
    for (const auto& c : cases) {
        ComPtr<IDirect3DTexture9> texture = Made(4, 3, 1, c.format);
        std::vector<std::uint32_t> texels(12, c.rest), expected(12, c.restDrawn);
        texels[0] = c.first;
        expected[0] = c.firstDrawn;
        WriteTexels(texture.Get(), 0, texels);
        ExpectPixels(c.name, DrawTexels(texture.Get()), expected);
    }
}

// Every level counts, whichever one a draw reads: one written, one never written (zero
// bytes, alpha 0), or one made again from the level above by mip generation.
TEST_F(OpaqueSourceBlendTest, EveryLevelOfTheTextureCounts)
{
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // A 4 x 2 texture of two levels drawn 64 times across and 48 times down reads its 2 x 1
    // level; drawn once over the target it reads level 0.
    const ScreenQuad minified = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFFFFFF, 0, 0, 64, 48);
    const struct {
        const char* name;
        std::vector<std::pair<UINT, std::uint32_t>> writes;  // level, colour, in order
        bool generate;
        bool readsLevel1;
        std::uint32_t expected;
    } cases[] = {
        {"soft level 0, opaque level 1, level 0 read", {{1, kOpaque}, {0, kSoft}}, false, false, kSoftOverDest},
        {"opaque level 0, soft level 1, level 1 read", {{0, kOpaque}, {1, kSoft}}, false, true, kSoftOverDest},
        {"opaque level 0, level 1 never written, level 1 read", {{0, kOpaque}}, false, true, kDest},
        {"opaque level 1, then generated from soft level 0", {{1, kOpaque}, {0, kSoft}}, true, true, kSoftOverDest},
        {"soft level 1, then generated from opaque level 0", {{1, kSoft}, {0, kOpaque}}, true, true, kOpaque},
    };
    for (const auto& c : cases) {
        ComPtr<IDirect3DTexture9> texture = Made(4, 2, 2, D3DFMT_A8R8G8B8);
        for (const auto& [level, colour] : c.writes)
            WriteTexels(texture.Get(), level, std::vector<std::uint32_t>(level ? 2 : 8, colour));
        if (c.generate) texture->GenerateMipSubLevels();
        const std::uint32_t got = DrawOver(texture.Get(), c.readsLevel1 ? minified : FullScreenQuad());
        EXPECT_TRUE(Near(got, c.expected, 2)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

// One axis addressed to the border, the other clamped, over a quad that reads outside the
// texture on both: the border's alpha reaches the pixels beyond the texture along that axis,
// so the draw must blend there; along the clamped axis the opaque texture is read.
struct OneBorderAxisCase {
    const char* name;
    DWORD addressU, addressV;
    std::uint32_t leftMiddle, middleTop, middle; // at the pixels below
};

TEST_F(OpaqueSourceBlendTest, ABorderOnOneAxisKeepsTheBlend)
{
    const OneBorderAxisCase cases[] = {
        {"border on U only", D3DTADDRESS_BORDER, D3DTADDRESS_CLAMP, kBorderOverDest, kOpaque, kOpaque},
        {"border on V only", D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER, kOpaque, kBorderOverDest, kOpaque},
    };
    // 48 x 24 pixels from (4, 6), reading u and v from -0.5 to 1.5: a quarter of each side
    // lies beyond the texture.
    const ScreenQuad quad = MakeScreenQuad(3.5f, 5.5f, 51.5f, 29.5f, 0xFFFFFFFF, -0.5f, -0.5f, 1.5f, 1.5f);
    struct Pixel {
        const char* name;
        UINT x, y;
        std::uint32_t OneBorderAxisCase::* expected;
    };
    const Pixel pixels[] = {
        {"left of the texture", 8, 18, &OneBorderAxisCase::leftMiddle},
        {"above the texture", 28, 8, &OneBorderAxisCase::middleTop},
        {"inside the texture", 28, 18, &OneBorderAxisCase::middle},
    };
    for (const OneBorderAxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.addressU);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.addressV);
        device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, kBorder);
        ComPtr<IDirect3DTexture9> texture = Filled(D3DFMT_A8R8G8B8, kOpaque);
        DrawOver(texture.Get(), quad);
        const d3d9gl::Image image = ReadBack();
        for (const Pixel& p : pixels) {
            const std::uint32_t got = image.At(p.x, p.y), expected = c.*p.expected;
            EXPECT_TRUE(Near(got, expected, 2)) << p.name << ": " << Hex(got) << " expected " << Hex(expected);
        }
        EXPECT_EQ(image.At(55, 18), kDest) << "beyond the quad";
    }
}

} // namespace
} // namespace d3d9test
