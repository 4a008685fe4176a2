// A pixel shader's values that depend on parameters alone reach it from the vertex stage of
// its pass, the generated one or the effect's own, and follow the parameters at every draw.
#include <gtest/gtest.h>

#include <cmath>

#include "effect_fixture.h"

namespace {

const char* kSource =
    "float Shift; float2 Direction;\n"
    "void VS(float4 p : POSITION, float2 uv : TEXCOORD0, out float4 op : POSITION, out float2 ouv : TEXCOORD0)\n"
    "{ op = p; ouv = uv; }\n"
    "float4 PS(float2 uv : TEXCOORD0) : COLOR\n"
    "{ float2 d = normalize(Direction); return float4(sin(Shift) * 0.5 + 0.5, d.x, d.y * uv.x * 2, 1); }\n"
    "technique Generated { pass { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 PS(); } }\n"
    "technique Own { pass { CullMode = None; ZEnable = false; VertexShader = compile vs_2_0 VS();\n"
    "                       PixelShader = compile ps_2_0 PS(); } }\n";

class EffectPreshaderDrawTest : public fxtest::EffectTest {};

TEST_F(EffectPreshaderDrawTest, DrawsWithTheParametersOfEachDraw)
{
    ComPtr<ID3DXEffect> effect = Create(kSource);
    ASSERT_TRUE(effect);
    const float halfPi = std::acos(0.0f);
    const struct {
        float shift;
        D3DXVECTOR2 direction;
        D3DCOLOR centre;  // at u = 0.5
    } kCases[] = {
        {0.0f, {3, 4}, 0xFF8099CC},
        {halfPi, {3, 4}, 0xFFFF99CC},
        {-halfPi, {0, 2}, 0xFF0000FF},
        {halfPi / 3, {8, 0}, 0xFFBFFF00},
    };
    for (const char* technique : {"Generated", "Own"}) {
        ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
        for (const auto& c : kCases) {
            effect->SetFloat("Shift", c.shift);
            effect->SetFloatArray("Direction", &c.direction.x, 2);
            EXPECT_COLOUR(DrawCentre(effect.Get()), c.centre) << technique << ", shift " << c.shift;
        }
    }
}

}  // namespace
