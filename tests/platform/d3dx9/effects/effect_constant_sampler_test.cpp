// A sampler bound to an all-white texture, or to none, is read as a constant, which must draw
// exactly what sampling draws: only where every sample the pass can take is that colour, and
// never with a texture that has since changed or been bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "effect_fixture.h"
#include "platform/d3d9/draw_hook.h"

namespace {

// Each technique but the last reads the texture through its own address modes over three
// times its area, so that the target's corners sample outside it; Deviation shows how far
// from white each channel reads, 64 times over. Minified reads level 1 of a 4 x 2 texture of
// two levels (64 times across, 48 down).
const char* kSource =
    "texture Mask;\n"
    "sampler Clamped = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; };\n"
    "sampler Wrapped = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
    "sampler Bordered = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Border; AddressV = Border; };\n"
    "sampler BorderedU = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Border; AddressV = Clamp; };\n"
    "sampler BorderedV = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Border; };\n"
    "sampler Mipped = sampler_state { Texture = <Mask>; MinFilter = Point; MagFilter = Point; MipFilter = Point; AddressU = Wrap; AddressV = Wrap; };\n"
    "float4 Tint(float4 c) { return c * float4(0.5, 0.25, 1, 1); }\n"
    "float4 ClampPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Clamped, uv * 3 - 1)); }\n"
    "float4 WrapPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Wrapped, uv * 3 - 1)); }\n"
    "float4 BorderPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Bordered, uv * 3 - 1)); }\n"
    "float4 BorderUPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(BorderedU, uv * 3 - 1)); }\n"
    "float4 BorderVPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(BorderedV, uv * 3 - 1)); }\n"
    "float4 DeviationPS(float2 uv : TEXCOORD0) : COLOR { return (1 - tex2D(Clamped, uv * 3 - 1)) * 64; }\n"
    "float4 MinifiedPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Mipped, uv * 64)); }\n"
    "technique Clamp { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 ClampPS(); } }\n"
    "technique Wrap { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 WrapPS(); } }\n"
    "technique Border { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BorderPS(); } }\n"
    "technique BorderU { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BorderUPS(); } }\n"
    "technique BorderV { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BorderVPS(); } }\n"
    "technique Deviation { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 DeviationPS(); } }\n"
    "technique Minified { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 MinifiedPS(); } }\n";

constexpr D3DCOLOR kTintedWhite = 0xFF8040FF;
constexpr D3DCOLOR kTintedGrey = 0xFF402080;
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;

class EffectConstantSamplerTest : public fxtest::EffectTest {
protected:
    // No texels: no texture.
    ComPtr<IDirect3DTexture9> Texture(UINT side, D3DFORMAT format, const std::vector<std::uint32_t>& texels)
    {
        ComPtr<IDirect3DTexture9> t;
        if (texels.empty()) return t;
        EXPECT_EQ(device->CreateTexture(side, side, 1, 0, format, D3DPOOL_MANAGED, t.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        Fill(t.Get(), texels);
        return t;
    }

    static void Fill(IDirect3DTexture9* t, const std::vector<std::uint32_t>& texels) { d3d9test::WriteTexels(t, 0, texels); }

    // The centre and the top-left corner after the technique draws with texture bound.
    std::pair<D3DCOLOR, D3DCOLOR> Draw(ID3DXEffect* effect, const char* technique, IDirect3DTexture9* texture)
    {
        EXPECT_EQ(effect->SetTechnique(technique), D3D_OK);
        EXPECT_EQ(effect->SetTexture("Mask", texture), D3D_OK);
        const D3DCOLOR centre = DrawCentre(effect);
        return {centre, ReadBack().At(0, 0)};
    }
};

TEST_F(EffectConstantSamplerTest, DrawsWhatSamplingTheBoundTextureGives)
{
    ComPtr<ID3DXEffect> effect = Create(kSource);
    ASSERT_TRUE(effect);
    const std::vector<std::uint32_t> white8x8(64, 0xFFFFFFFF);
    const struct {
        const char* name;
        const char* technique;
        UINT side;
        D3DFORMAT format;
        std::vector<std::uint32_t> texels;
        D3DCOLOR centre, corner;
        bool white;  // the texture reads white wherever it is sampled inside it
    } kCases[] = {
        {"one white texel", "Clamp", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite, kTintedWhite, true},
        {"one white texel wrapped", "Wrap", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite, kTintedWhite, true},
        // Outside the texture a border reads the border colour, transparent black: a border
        // across one axis is enough.
        {"one white texel with a border", "Border", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite, 0x00000000, true},
        {"one white texel with a border across u", "BorderU", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite,
         0x00000000, true},
        {"one white texel with a border across v", "BorderV", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite,
         0x00000000, true},
        {"one grey texel", "Clamp", 1, D3DFMT_A8R8G8B8, {0xFF808080}, kTintedGrey, kTintedGrey, false},
        // Without stored alpha the fourth byte is not read, whatever it holds; every other is.
        {"one white texel without stored alpha", "Clamp", 1, D3DFMT_X8R8G8B8, {0x00FFFFFF}, kTintedWhite, kTintedWhite,
         true},
        {"white but for the unused byte", "Deviation", 1, D3DFMT_X8R8G8B8, {0x7FFFFFFF}, 0x00000000, 0x00000000, true},
        {"one yellow texel without stored alpha", "Clamp", 1, D3DFMT_X8R8G8B8, {0x00FFFF00}, 0xFF804000, 0xFF804000,
         false},
        {"blue one short of white", "Deviation", 1, D3DFMT_X8R8G8B8, {0xFFFFFFFE}, 0x00000040, 0x00000040, false},
        {"green one short of white", "Deviation", 1, D3DFMT_X8R8G8B8, {0xFFFFFEFF}, 0x00004000, 0x00004000, false},
        {"red one short of white", "Deviation", 1, D3DFMT_X8R8G8B8, {0xFFFEFFFF}, 0x00400000, 0x00400000, false},
        {"four texels without stored alpha, the last yellow", "Clamp", 2, D3DFMT_X8R8G8B8,
         {0xFFFFFFFF, 0x00FFFFFF, 0x7FFFFFFF, 0x00FFFF00}, 0xFF8040BF, kTintedWhite, false},
        // With stored alpha every byte counts.
        {"white but for one transparent texel", "Clamp", 1, D3DFMT_A8R8G8B8, {0x00FFFFFF}, 0x008040FF, 0x008040FF,
         false},
        {"white of soft alpha", "Clamp", 1, D3DFMT_A8R8G8B8, {0x80FFFFFF}, 0x808040FF, 0x808040FF, false},
        {"alpha one short of full", "Deviation", 1, D3DFMT_A8R8G8B8, {0xFEFFFFFF}, 0x40000000, 0x40000000, false},
        {"eight by eight white texels", "Clamp", 8, D3DFMT_A8R8G8B8, white8x8, kTintedWhite, kTintedWhite, true},
        // Full bytes of an alpha-only format read opaque black.
        {"alpha only, full", "Clamp", 1, D3DFMT_A8, {0xFF}, kOpaqueBlack, kOpaqueBlack, false},
        // A unit without a texture reads opaque black, border or not.
        {"no texture", "Clamp", 1, D3DFMT_A8R8G8B8, {}, kOpaqueBlack, kOpaqueBlack, false},
        {"no texture with a border", "Border", 1, D3DFMT_A8R8G8B8, {}, kOpaqueBlack, kOpaqueBlack, false},
        // The centre of four texels, one of them black: their mean.
        {"four texels, one black", "Clamp", 2, D3DFMT_A8R8G8B8, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
         0xFF6030BF, kTintedWhite, false},
    };
    for (const auto& c : kCases) {
        ComPtr<IDirect3DTexture9> texture = Texture(c.side, c.format, c.texels);
        const auto [centre, corner] = Draw(effect.Get(), c.technique, texture.Get());
        EXPECT_COLOUR(centre, c.centre) << ", centre: " << c.name;
        EXPECT_COLOUR(corner, c.corner) << ", corner: " << c.name;
        EXPECT_EQ(d3d9gl::TextureReadsWhite(texture.Get()), c.white) << c.name;
    }
}

// A texture is white only when every level is: the one a pass reads may be any of them.
TEST_F(EffectConstantSamplerTest, ATextureWhiteAtOneLevelButNotAnotherIsSampled)
{
    ComPtr<ID3DXEffect> effect = Create(kSource);
    ASSERT_TRUE(effect);
    constexpr std::uint32_t kWhite = 0xFFFFFFFF, kGrey = 0xFF808080;
    const struct {
        const char* name;
        std::vector<std::pair<UINT, std::uint32_t>> writes;  // level, colour, in order
        bool generate;
        D3DCOLOR level1;  // drawn by Minified
        bool white;
    } kCases[] = {
        {"white level 0, grey level 1", {{0, kWhite}, {1, kGrey}}, false, kTintedGrey, false},
        {"grey level 0, white level 1", {{0, kGrey}, {1, kWhite}}, false, kTintedWhite, false},
        {"white level 0, level 1 never written", {{0, kWhite}}, false, 0x00000000, false},
        {"grey level 1, then generated from white level 0", {{1, kGrey}, {0, kWhite}}, true, kTintedWhite, true},
        {"white level 1, then generated from grey level 0", {{1, kWhite}, {0, kGrey}}, true, kTintedGrey, false},
    };
    for (const auto& c : kCases) {
        ComPtr<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(4, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                                        nullptr),
                  D3D_OK);
        for (const auto& [level, colour] : c.writes)
            d3d9test::WriteTexels(texture.Get(), level, std::vector<std::uint32_t>(level ? 2 : 8, colour));
        if (c.generate) texture->GenerateMipSubLevels();
        EXPECT_COLOUR(Draw(effect.Get(), "Minified", texture.Get()).first, c.level1) << ", " << c.name;
        EXPECT_EQ(d3d9gl::TextureReadsWhite(texture.Get()), c.white) << c.name;
    }
}

TEST_F(EffectConstantSamplerTest, ATextureBoundOrChangedSinceIsSampledAgain)
{
    ComPtr<ID3DXEffect> effect = Create(kSource);
    ASSERT_TRUE(effect);
    EXPECT_COLOUR(Draw(effect.Get(), "Clamp", nullptr).first, kOpaqueBlack);
    ComPtr<IDirect3DTexture9> texture = Texture(1, D3DFMT_A8R8G8B8, {0xFFFFFFFF});
    EXPECT_COLOUR(Draw(effect.Get(), "Clamp", texture.Get()).first, kTintedWhite);
    Fill(texture.Get(), {0xFF808080});
    EXPECT_COLOUR(Draw(effect.Get(), "Clamp", texture.Get()).first, kTintedGrey);
    Fill(texture.Get(), {0xFFFFFFFF});
    EXPECT_COLOUR(Draw(effect.Get(), "Clamp", texture.Get()).first, kTintedWhite);
}

}  // namespace
