// Effect sources as they are written in the wild, each a small fixture compiled and drawn.
#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

using fxtest::EffectTest;

// One source form to compile; name labels a failure through SCOPED_TRACE, and expected is the ARGB
// colour DrawCentre must read, with 0.5 written as 0x80.
struct FormCase {
    const char* name;
    const char* source;  // its first technique fills the target with one colour
    D3DCOLOR expected;
};

// Each colour is the HLSL traced by hand. The first form sums K[3] (0.5, 0, 0, 0), R[1] (0, 1, 0,
// 0) and (0, 0, S[2] = 1, 1) to 0xFF80FFFF. In the second, Boost sets green to 1 and doubles Gain
// to 2, so Tint.r goes from 0.25 to 0.5; sincos(0) makes Sine * Cosine 0, giving 0xFF80FF00. The
// third uses v.x = 1 for Half. Index gets the first component 2 of v.yx * 10, so K[2] adds blue
// for 0xFF8000FF.
const FormCase kForms[] = {
    {"arrays sized by a named constant and by their initializer",
     "static const int N = 4;\n"
     "float4 K[N] = {float4(0, 0, 0, 1), float4(0, 0, 0, 1), float4(0, 0, 0, 1), float4(0.5, 0, 0, 0)};\n"
     "float4 R[] = {float4(0, 0, 0, 0), float4(0, 1, 0, 0)};\n"
     "static const float S[] = {0.25, 0.5, 1};\n"
     "float4 PS() : COLOR { return K[N - 1] + R[1] + float4(0, 0, S[2], 1); }\n"
     "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n",
     0xFF80FFFF},
    {"shader code writes non-static globals, even from a helper",
     "float4 Tint = {0.25, 0, 0, 1};\nfloat Gain = 1;\nfloat4 Spare[2];\n"
     "float Angle = 0;\nfloat Sine, Cosine;\n"
     "void Double(inout float x) { x *= 2; }\n"
     "void Boost() { Tint.g = 1; Double(Gain); Spare[1] = Tint; sincos(Angle, Sine, Cosine); }\n"
     "float4 PS() : COLOR { Boost(); Tint.r *= Gain; return Tint + Spare[1] * 0 + float4(0, 0, Sine * Cosine, 0); }\n"
     "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n",
     0xFF80FF00},
    {"a vector passed to a scalar parameter keeps its first component",
     "float4 K[3] = {float4(0, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0)};\n"
     "float Half(float x) { return x * 0.5; }\n"
     "int Index(const int i) { switch (i) { case 2: return 2; default: return 1; } }\n"
     "float4 PS() : COLOR { float4 v = float4(1, 0.2, 0.3, 0.4); return float4(Half(v), 0, 0, 1) + K[Index(v.yx * 10)]; }\n"
     "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n",
     0xFF8000FF},
    {"a vector given for a scalar uniform argument of an entry point",
     "float4 PS(uniform float red, uniform float blue = 0) : COLOR { return float4(red, 0, blue, 1); }\n"
     "technique T { pass { PixelShader = compile ps_2_0 PS(float2(0.5, 1), float4(1, 0, 0, 0)); } }\n",
     0xFF8000FF},
    {"a helper declared before its definition keeps its parameter types",
     "float Half(float x);\nfloat4 PS() : COLOR { return float4(Half(1), 0, 0, 1); }\nfloat Half(float x) { return x * 0.5; }\n"
     "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n",
     0xFF800000},
    {"array casts of vectors",
     "float Sum3(float a[3]) { return a[0] + a[1] + a[2]; }\n"
     "float4 PS() : COLOR\n{\n    float3 v = float3(0.25, 0.25, 0.5);\n    float a[3] = (float[3])v;\n"
     "    return float4(a[2], Sum3((float[3])-v.zyx) * -0.5, 0, 1);\n}\n"
     "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n",
     0xFF808000},
    {"a helper that does not compile is left out of stages that do not call it",
     "float4 Broken() { return undefined_thing; }\n"
     "float4 Used() { return float4(0, 0, 1, 1); }\n"
     "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
     "float4 PS() : COLOR { return Used(); }\n"
     "technique T { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n",
     0xFF0000FF},
};

TEST_F(EffectTest, SourceFormsCompileAndDrawWhatTheirHlslComputes)
{
    // In the later forms, the entry arguments float2(0.5, 1) and float4(1, 0, 0, 0) reach red and
    // blue as 0.5 and 1. The array cast puts 0.5 in a[2], and Sum3 of -v.zyx is -1, which times
    // -0.5 gives 0.5 green. Broken is never called, so only Used's blue is drawn.
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.name);
        ComPtr<ID3DXEffect> effect = Create(c.source);
        // ASSERT_TRUE returns from the whole test body, so no later form is drawn once one fails
        // to create.
        ASSERT_TRUE(effect);
        EXPECT_COLOUR(DrawCentre(effect.Get()), c.expected);
    }
}

TEST_F(EffectTest, AnArraySizedByAConstantIsSetAsAWhole)
{
    ComPtr<ID3DXEffect> effect = Create(kForms[0].source);
    ASSERT_TRUE(effect);
    // Sixteen floats fill all four float4 elements of K, which shows N counted as 4. Element 3
    // starts at index 12, so K[N - 1] becomes (0.25, 0, 0, 0) and red drops from 0x80 to 0x40,
    // while R and S still add green, blue and alpha.
    const float k[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0, 0, 0};
    ASSERT_EQ(effect->SetFloatArray("K", k, 16), D3D_OK);
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF40FFFF);
}

TEST_F(EffectTest, AGlobalTheShaderWritesIsStillSetByItsParameterAndStartsFromItEachTime)
{
    ComPtr<ID3DXEffect> effect = Create(kForms[1].source);
    ASSERT_TRUE(effect);
    const D3DXVECTOR4 tint(0.125f, 0, 0.5f, 1);
    ASSERT_EQ(effect->SetVector("Tint", &tint), D3D_OK);
    // Each draw must start from the set Tint (0.125, 0, 0.5, 1) and Gain 1: Boost makes green 1
    // and Gain 2, and red becomes 0.25, giving 0xFF40FF80 both times. If the shader's writes were
    // kept, the second draw would double Gain again and change red.
    for (int draw = 0; draw < 2; ++draw) {
        SCOPED_TRACE(draw);
        EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF40FF80);
    }
}

TEST_F(EffectTest, ATechniqueThatCannotBeBuiltIsRefusedAloneAndTheOthersDraw)
{
    const std::string source =
        "PixelShader Legacy = asm { ps_1_1\n tex t0\n mov r0, t0 };\n"
        "float4 Green() : COLOR { return float4(0, 1, 0, 1); }\n"
        "technique Assembly { pass { PixelShader = asm { ps_1_1 mov r0, v0 }; } }\n"
        "technique OldProfile { pass { PixelShader = compile ps_1_1 Green(); } }\n"
        "technique AsmVariable { pass { ZEnable = FALSE; } pass { PixelShader = (Legacy); } }\n"
        "technique Modern { pass { PixelShader = compile ps_2_0 Green(); } }\n";
    // Refusals are logged on stderr while the effect is created, so the capture must wrap Create
    // and be read before the checks.
    testing::internal::CaptureStderr();
    ComPtr<ID3DXEffect> effect = Create(source);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(effect);
    // Assembly uses an inline asm shader, OldProfile compiles for ps_1_1, and AsmVariable uses the
    // asm variable Legacy in its second pass. Each must fail validation, refuse to become current
    // and be named in the captured log.
    for (const char* refused : {"Assembly", "OldProfile", "AsmVariable"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(effect->ValidateTechnique(refused), E_FAIL);
        EXPECT_NE(effect->SetTechnique(refused), D3D_OK);
        EXPECT_NE(err.find(std::string("technique ") + refused + " refused"), std::string::npos) << err;
    }
    EXPECT_EQ(effect->ValidateTechnique("Modern"), D3D_OK);
    // An unknown technique name only has to give something other than D3D_OK.
    EXPECT_NE(effect->ValidateTechnique("Missing"), D3D_OK);
    // A new effect starts on the first technique that can draw.
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Modern");
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF00FF00);
}

TEST_F(EffectTest, ABorderColourBoundToAVectorTakesTheWholeColour)
{
    // Both samplers read far outside the texture, so each pixel is its sampler's border.
    const std::string source =
        "float4 BorderCol = {1, 0, 0, 1};\n"
        "texture Tex;\n"
        "sampler Bound = sampler_state { Texture = <Tex>; AddressU = Border; AddressV = Border; BorderColor = BorderCol; };\n"
        "sampler Made = sampler_state { Texture = <Tex>; AddressU = Border; AddressV = Border;\n"
        "                               BorderColor = float4(0, 0, 1, 1); };\n"
        "float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(Bound, uv + 4) + tex2D(Made, uv - 4); }\n"
        "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n";
    ComPtr<ID3DXEffect> effect = Create(source);
    ASSERT_TRUE(effect);
    ComPtr<IDirect3DTexture9> tex;
    // At the centre, uv + 4 and uv - 4 lie far outside the texture, so its uninitialised texels
    // are never read. It is bound so both samplers address a texture.
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    ASSERT_EQ(effect->SetTexture("Tex", tex.Get()), D3D_OK);
    // BorderCol's red plus the literal blue gives (1, 0, 1, 2), read as 0xFFFF00FF.
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFFFF00FF);
    const D3DXVECTOR4 green(0, 1, 0, 1);
    // The new parameter value must reach the bound sampler's border while the literal one keeps
    // blue, giving 0xFF00FFFF.
    ASSERT_EQ(effect->SetVector("BorderCol", &green), D3D_OK);
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF00FFFF);
}

TEST_F(EffectTest, StatesComputedByFunctionsOfParametersFollowThemAtEachPass)
{
    const std::string source =
        "int Mask = 0;\nbool UseDepth = false;\n"
        "int Channels() { if (Mask > 1) return RED | GREEN; return BLUE; }\n"
        "bool ChooseZ() { return UseDepth && Mask != 3; }\n"
        "float4 PS() : COLOR { return float4(1, 1, 1, 1); }\n"
        "technique T { pass { ColorWriteEnable = Channels(); ZEnable = ChooseZ(); ZFunc = Always;\n"
        "                     PixelShader = compile ps_2_0 PS(); } }\n";
    ComPtr<ID3DXEffect> effect = Create(source);
    ASSERT_TRUE(effect);
    // Channels() gives BLUE for Mask 0 and RED | GREEN for Masks 2 and 3, so the white shader
    // shows only those channels. ChooseZ() is true only for Mask 2 with UseDepth, because Mask 3
    // turns it off.
    struct {
        int mask;
        BOOL depth;
        D3DCOLOR expected;
        DWORD zEnable;
    } cases[] = {{0, FALSE, 0xFF0000FF, D3DZB_FALSE}, {2, TRUE, 0xFFFFFF00, D3DZB_TRUE}, {3, TRUE, 0xFFFFFF00, D3DZB_FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        ASSERT_EQ(effect->SetInt("Mask", c.mask), D3D_OK);
        ASSERT_EQ(effect->SetBool("UseDepth", c.depth), D3D_OK);
        // ZFunc = Always lets every pixel pass the depth test, so the colour depends on the write
        // mask alone, whatever ZEnable is.
        EXPECT_COLOUR(DrawCentre(effect.Get()), c.expected);
        UINT passes = 0;
        // Begin and BeginPass apply pass 0's states to the device, so D3DRS_ZENABLE then holds
        // what ChooseZ() gave for the current parameters. EndPass and End close the pass before
        // the next case sets new values.
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        DWORD z = 0;
        device->GetRenderState(D3DRS_ZENABLE, &z);
        EXPECT_EQ(z, c.zEnable);
        effect->EndPass();
        effect->End();
    }
}

TEST_F(EffectTest, ShaderArraysArePickedByAParameterAtEachPass)
{
    // Which picks the pixel shader; the vertex shader is picked by a constant index.
    const std::string source =
        "int Which = 0;\nstatic const int First = 0;\n"
        "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
        "float4 Red() : COLOR { return float4(1, 0, 0, 1); }\n"
        "float4 Tinted(uniform float g) : COLOR { return float4(0, g, 1, 1); }\n"
        "VertexShader Vertex[] = { compile vs_2_0 VS() };\n"
        "PixelShader Shaders[3] = { compile ps_2_0 Red(), compile ps_2_0 Tinted(1), compile ps_2_0 Tinted(0.5) };\n"
        "technique T { pass { VertexShader = (Vertex[First]); PixelShader = (Shaders[Which]); } }\n";
    ComPtr<ID3DXEffect> effect = Create(source);
    ASSERT_TRUE(effect);
    struct {
        int which;
        D3DCOLOR expected;
    } cases[] = {{0, 0xFFFF0000}, {1, 0xFF00FFFF}, {2, 0xFF0080FF}, {0, 0xFFFF0000}, {7, 0xFF0080FF}};
    // Which values 0, 1 and 2 draw red, Tinted(1) as (0, 1, 1, 1) and Tinted(0.5) as 0xFF0080FF.
    // Going back to 0 checks that the choice is made again at each pass. Which 7 is past the three
    // shaders and draws the same as Shaders[2].
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        ASSERT_EQ(effect->SetInt("Which", c.which), D3D_OK);
        EXPECT_COLOUR(DrawCentre(effect.Get()), c.expected);
    }
}

}  // namespace
