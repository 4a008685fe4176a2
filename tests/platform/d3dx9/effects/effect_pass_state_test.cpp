// Effect passes meet the device's state as it stands at each draw, as Direct3D 9 reads it
// then: the vertex format, transforms and viewport of a pass without a vertex shader, the
// alpha test after whatever made the colour, and the texture stages that stand in for a
// missing pixel shader.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "platform/d3dx9/math/d3dx9_math.h"

namespace {

using d3d9test::Hex;

// Pre-transformed: x and y are target pixels, taken without the transforms.
struct ScreenVertex {  // XYZRHW | TEX1
    float x, y, z, rhw, u, v;
};
// Untransformed: positions go through WORLD, VIEW and PROJECTION, then the viewport.
struct ClipVertex {  // XYZ | TEX1
    float x, y, z, u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
constexpr DWORD kClipFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// Red wherever it draws, from a pixel shader alone.
const char* kPixelShaderOnly = R"(
float4 Flat() : COLOR { return float4(1, 0, 0, 0.25); }
technique T { pass P { PixelShader = compile ps_2_0 Flat(); } }
)";

// The same colour from a vertex and a pixel shader, and from a vertex shader alone (then as
// the diffuse colour the texture stages start from).
const char* kVertexShaders = R"(
float4 Diffuse = float4(1, 0, 0, 0.25);
struct VOut { float4 pos : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
VOut Through(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    VOut o;
    o.pos = float4(pos.xyz, 1);
    o.colour = Diffuse;
    o.uv = uv;
    return o;
}
float4 Flat() : COLOR { return float4(1, 0, 0, 0.25); }
technique Both { pass P { VertexShader = compile vs_2_0 Through(); PixelShader = compile ps_2_0 Flat(); } }
technique VertexOnly { pass P { VertexShader = compile vs_2_0 Through(); } }
)";

class EffectPassStateTest : public d3d9test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Culling is off so a strip draws whatever its winding, and depth testing is off so depth
        // values, which InOnePass never clears, cannot hide a draw.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        IdentityTransformsAndFullViewport();
    }

    // Positions from -1 to 1 then cover the whole target.
    void IdentityTransformsAndFullViewport()
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) device->SetTransform(t, &identity);
        const D3DVIEWPORT9 full{0, 0, d3d9test::kWidth, d3d9test::kHeight, 0, 1};
        device->SetViewport(&full);
    }

    ComPtr<ID3DXEffect> Create(const char* source, const char* technique = nullptr)
    {
        ComPtr<ID3DXEffect> effect;
        EXPECT_EQ(D3DXCreateEffect(device.Get(), source, UINT(std::strlen(source)), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        // Without a technique name the effect keeps the technique it starts with, which suits
        // kPixelShaderOnly and its single technique.
        if (effect && technique) {
            EXPECT_EQ(effect->SetTechnique(technique), D3D_OK);
        }
        return effect;
    }

    // A rectangle in screen pixels drawn as pre-transformed vertices.
    void Screen(float left, float top, float right, float bottom)
    {
        const ScreenVertex quad[4] = {{left, top, 0.5f, 1, 0, 0},
                                      {right, top, 0.5f, 1, 1, 0},
                                      {left, bottom, 0.5f, 1, 0, 1},
                                      {right, bottom, 0.5f, 1, 1, 1}};
        // The FVF is set at each draw, inside the pass, so a draw runs with whichever format the
        // last helper chose; the first test mixes both kinds in one pass.
        device->SetFVF(kScreenFvf);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    }

    // A rectangle from x0 to x1 across the full height, in units the transforms take.
    void Positioned(float x0, float x1)
    {
        // Under identity transforms and the full viewport, clip x maps to pixel (x + 1) / 2 * 64:
        // 0.5 to 1 covers pixels 48 to 64, and -1 to -0.5 covers 0 to 16.
        const ClipVertex quad[4] = {{x0, 1, 0.5f, 0, 0}, {x1, 1, 0.5f, 1, 0}, {x0, -1, 0.5f, 0, 1}, {x1, -1, 0.5f, 1, 1}};
        device->SetFVF(kClipFvf);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ClipVertex)), D3D_OK);
    }

    // Clears to black, then runs draw inside the one pass of effect's technique.
    void InOnePass(ID3DXEffect* effect, const std::function<void()>& draw)
    {
        // Only the colour target is cleared, to the FF000000 the probes read where nothing drew.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        // Only pass 0 is entered; every technique in this file has one pass.
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        draw();
        EXPECT_EQ(effect->EndPass(), D3D_OK);
        EXPECT_EQ(effect->End(), D3D_OK);
        device->EndScene();
    }

    ComPtr<IDirect3DTexture9> Solid(D3DCOLOR colour)
    {
        ComPtr<IDirect3DTexture9> texture;
        // Two by two A8R8G8B8 in the managed pool, so it can be locked and written directly.
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                                        nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y) {
            // Rows are stepped by Pitch, which may exceed the width of two texels.
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
            row[0] = row[1] = colour;
        }
        texture->UnlockRect(0);
        return texture;
    }

    void Translate(D3DTRANSFORMSTATETYPE which, float x)
    {
        D3DXMATRIX m;
        // A shift along x only; 1.5 moves a quad at -1 to -0.5 over to 0.5 to 1.
        D3DXMatrixTranslation(&m, x, 0, 0);
        device->SetTransform(which, &m);
    }
};

// Probes sit on row 24; a red pixel reads 40FF0000 because the shader's alpha of 0.25 is written
// as 0x40.
TEST_F(EffectPassStateTest, APassWithoutAVertexShaderTransformsEachDrawByTheStateAtThatDraw)
{
    struct Probe {
        UINT x;
        bool red;
    };
    struct Case {
        const char* name;
        std::function<void()> draw;  // inside the pass
        std::vector<Probe> probes;   // on the middle row
    };
    const std::vector<Case> cases = {
        {"a screen fade quad, then SetFVF(XYZ|TEX1) and a quad through the transforms",
         [&] {
             Screen(0, 0, 16, 48);
             // Clip 0.5 to 1 lands on pixels 48 to 64, so x 56 is red while x 32 stays black.
             Positioned(0.5f, 1);
         },
         {{8, true}, {32, false}, {56, true}}},
        {"a quad through the transforms, then a screen quad",
         [&] {
             Positioned(-1, -0.5f);
             Screen(48, 0, 64, 48);
         },
         {{8, true}, {32, false}, {56, true}}},
        {"WORLD moved between two draws",
         [&] {
             Positioned(-1, -0.5f);
             // The second draw of the same vertices shifts to pixels 48 to 64, while the first
             // stays on 0 to 16.
             Translate(D3DTS_WORLD, 1.5f);
             Positioned(-1, -0.5f);
         },
         {{8, true}, {32, false}, {56, true}}},
        {"VIEW moved before the first draw",
         [&] {
             // Changed inside the pass before any draw, so the quad lands on pixels 48 to 64
             // rather than 0 to 16, and x 8 stays black.
             Translate(D3DTS_VIEW, 1.5f);
             Positioned(-1, -0.5f);
         },
         {{8, false}, {56, true}}},
        {"PROJECTION moved before the first draw",
         [&] {
             Translate(D3DTS_PROJECTION, 1.5f);
             Positioned(-1, -0.5f);
         },
         {{8, false}, {56, true}}},
        {"a viewport on the right half, then a screen quad inside it",
         [&] {
             const D3DVIEWPORT9 right{32, 0, 32, 48, 0, 1};
             device->SetViewport(&right);
             // Pre-transformed pixels 36 to 44 stay where given: the viewport neither moves them
             // nor stretches them across 32 to 64, so x 34 and x 52 stay black.
             Screen(36, 0, 44, 48);
         },
         {{34, false}, {40, true}, {52, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change transforms or the viewport, so each starts again from identity and the full
        // target, with a new effect.
        IdentityTransformsAndFullViewport();
        ComPtr<ID3DXEffect> effect = Create(kPixelShaderOnly);
        ASSERT_TRUE(effect);
        InOnePass(effect.Get(), c.draw);
        d3d9gl::Image image = ReadBack();
        for (const Probe& p : c.probes)
            EXPECT_EQ(Hex(image.At(p.x, 24)), p.red ? "40FF0000" : "FF000000") << "at x " << p.x;
    }
}

TEST_F(EffectPassStateTest, TheAlphaTestFollowsEveryKindOfPass)
{
    struct Pass {
        const char* name;
        const char* source;
        const char* technique;
    };
    const Pass kinds[] = {{"pixel shader only", kPixelShaderOnly, nullptr},
                          {"vertex and pixel shaders", kVertexShaders, "Both"},
                          {"vertex shader only", kVertexShaders, "VertexOnly"}};
    // Every pass draws alpha 0.25, 64 in 0-255.
    struct Test {
        BOOL enable;
        D3DCMPFUNC func;
        DWORD ref;
        bool drawn;
    };
    // Alpha 0.25 reaches the test as 64 (0x40): GREATER with 0x80 asks 64 > 128 and fails,
    // GREATEREQUAL with 0x41 fails by one, and with the test disabled even NEVER draws.
    const Test tests[] = {{FALSE, D3DCMP_NEVER, 0, true},         {TRUE, D3DCMP_GREATER, 0x80, false},
                          {TRUE, D3DCMP_LESS, 0x80, true},         {TRUE, D3DCMP_EQUAL, 0x40, true},
                          {TRUE, D3DCMP_NOTEQUAL, 0x40, false},    {TRUE, D3DCMP_GREATEREQUAL, 0x41, false},
                          {TRUE, D3DCMP_LESSEQUAL, 0x40, true},    {TRUE, D3DCMP_NEVER, 0, false}};
    // One effect per kind serves all eight tests; the alpha states are set on the device outside
    // the pass, and each pass is expected to draw under them.
    for (const Pass& kind : kinds) {
        ComPtr<ID3DXEffect> effect = Create(kind.source, kind.technique);
        ASSERT_TRUE(effect);
        for (const Test& t : tests) {
            SCOPED_TRACE(testing::Message() << kind.name << ", test " << t.enable << " func " << t.func << " ref "
                                            << t.ref);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, t.enable);
            device->SetRenderState(D3DRS_ALPHAFUNC, t.func);
            device->SetRenderState(D3DRS_ALPHAREF, t.ref);
            InOnePass(effect.Get(), [&] { Positioned(-1, 1); });
            EXPECT_EQ(Hex(ReadBack().At(32, 24)), t.drawn ? "40FF0000" : "FF000000");
        }
    }
}

TEST_F(EffectPassStateTest, AVertexShaderWithoutAPixelShaderRunsTheDevicesTextureStages)
{
    // Texture (1, 0.5, 0.5, 1); diffuse from the vertex shader (0.5, 0.5, 1, 0.5).
    ComPtr<IDirect3DTexture9> texture = Solid(0xFFFF8080);
    struct Stage {
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    };
    // The Direct3D 9 defaults for stage 0; kOff matches stage 1's default of DISABLE, which ends
    // the cascade after stage 0.
    const Stage kDefault0 = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT};
    const Stage kOff = {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
    struct Case {
        const char* name;
        Stage stage0, stage1;
        D3DCOLOR factor;
        D3DCOLOR expected;
    };
    // Default case: texture (1, 0.5, 0.5) times diffuse (0.5, 0.5, 1) gives (0.5, 0.25, 0.5) with
    // texture alpha 1, so FF804080; SUBTRACT gives (0.5, 0, -0.5), clamped to (0.5, 0, 0), with
    // diffuse alpha 0x80.
    const Case cases[] = {
        {"the default stages: texture x diffuse, texture alpha", kDefault0, kOff, 0, 0xFF804080},
        {"diffuse alone",
         {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         kOff, 0, 0x808080FF},
        {"the texture factor",
         {D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE},
         kOff, 0x40112233, 0x40112233},
        {"texture - diffuse",
         {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         kOff, 0, 0x80800000},
        {"a second stage scaling the texture by the factor",
         {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TFACTOR},
         0xFF808080, 0xFF804040},
    };
    // VertexOnly has no pixel shader, so its COLOR0 output becomes the diffuse colour the stages
    // start from.
    ComPtr<ID3DXEffect> effect = Create(kVertexShaders, "VertexOnly");
    ASSERT_TRUE(effect);
    const D3DXVECTOR4 diffuse(0.5f, 0.5f, 1, 0.5f);
    // Set once and left in place, so every case sees diffuse (0.5, 0.5, 1, 0.5).
    ASSERT_EQ(effect->SetVector("Diffuse", &diffuse), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass binds no texture, so stage 0 samples whatever the device holds.
        device->SetTexture(0, texture.Get());
        device->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        const Stage* stages[2] = {&c.stage0, &c.stage1};
        // Both stages are written in every case, since stage states persist from the case before.
        for (DWORD i = 0; i < 2; ++i) {
            const Stage& s = *stages[i];
            device->SetTextureStageState(i, D3DTSS_COLOROP, s.colorOp);
            device->SetTextureStageState(i, D3DTSS_COLORARG1, s.colorArg1);
            device->SetTextureStageState(i, D3DTSS_COLORARG2, s.colorArg2);
            device->SetTextureStageState(i, D3DTSS_ALPHAOP, s.alphaOp);
            device->SetTextureStageState(i, D3DTSS_ALPHAARG1, s.alphaArg1);
            device->SetTextureStageState(i, D3DTSS_ALPHAARG2, s.alphaArg2);
        }
        InOnePass(effect.Get(), [&] { Positioned(-1, 1); });
        const D3DCOLOR got = ReadBack().At(32, 24);
        // An allowance of 2 covers rounding, such as 0x80 texels reading as 0.502.
        EXPECT_TRUE(d3d9test::Near(got, c.expected, 2)) << Hex(got) << " expected " << Hex(c.expected);
    }
}

}  // namespace
