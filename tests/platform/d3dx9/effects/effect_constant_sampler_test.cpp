// A sampler bound to an all-white texture, or to none, is read as a constant, which must draw
// exactly what sampling draws: only where every sample the pass can take is that colour, and
// never with a texture that has since changed or been bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effect_fixture.h"

namespace {

// Each technique reads the texture through its own address mode over three times its area,
// so that the target's corners sample outside it.
const char* kSource =
    "texture Mask;\n"
    "sampler Clamped = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; };\n"
    "sampler Wrapped = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Wrap; AddressV = Wrap; };\n"
    "sampler Bordered = sampler_state { Texture = <Mask>; MinFilter = Linear; MagFilter = Linear; AddressU = Border; AddressV = Border; };\n"
    "float4 Tint(float4 c) { return c * float4(0.5, 0.25, 1, 1); }\n"
    "float4 ClampPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Clamped, uv * 3 - 1)); }\n"
    "float4 WrapPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Wrapped, uv * 3 - 1)); }\n"
    "float4 BorderPS(float2 uv : TEXCOORD0) : COLOR { return Tint(tex2D(Bordered, uv * 3 - 1)); }\n"
    "technique Clamp { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 ClampPS(); } }\n"
    "technique Wrap { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 WrapPS(); } }\n"
    "technique Border { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BorderPS(); } }\n";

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

    static void Fill(IDirect3DTexture9* t, const std::vector<std::uint32_t>& texels)
    {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        D3DSURFACE_DESC desc{};
        t->GetLevelDesc(0, &desc);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = texels[y * desc.Width + x];
        t->UnlockRect(0);
    }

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
    const struct {
        const char* name;
        const char* technique;
        UINT side;
        D3DFORMAT format;
        std::vector<std::uint32_t> texels;
        D3DCOLOR centre, corner;
    } kCases[] = {
        {"one white texel", "Clamp", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite, kTintedWhite},
        {"one white texel wrapped", "Wrap", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite, kTintedWhite},
        // Outside the texture a border reads the border colour, transparent black.
        {"one white texel with a border", "Border", 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}, kTintedWhite, 0x00000000},
        {"one grey texel", "Clamp", 1, D3DFMT_A8R8G8B8, {0xFF808080}, kTintedGrey, kTintedGrey},
        {"one white texel without stored alpha", "Clamp", 1, D3DFMT_X8R8G8B8, {0x00FFFFFF}, kTintedWhite, kTintedWhite},
        {"white but for one transparent texel", "Clamp", 1, D3DFMT_A8R8G8B8, {0x00FFFFFF}, 0x008040FF, 0x008040FF},
        // The centre of four texels, one of them black: their mean.
        // A unit without a texture reads opaque black, border or not.
        {"no texture", "Clamp", 1, D3DFMT_A8R8G8B8, {}, kOpaqueBlack, kOpaqueBlack},
        {"no texture with a border", "Border", 1, D3DFMT_A8R8G8B8, {}, kOpaqueBlack, kOpaqueBlack},
        {"four texels, one black", "Clamp", 2, D3DFMT_A8R8G8B8, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
         0xFF6030BF, kTintedWhite},
    };
    for (const auto& c : kCases) {
        ComPtr<IDirect3DTexture9> texture = Texture(c.side, c.format, c.texels);
        const auto [centre, corner] = Draw(effect.Get(), c.technique, texture.Get());
        EXPECT_COLOUR(centre, c.centre) << ", centre: " << c.name;
        EXPECT_COLOUR(corner, c.corner) << ", corner: " << c.name;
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
