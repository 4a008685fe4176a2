// Initialiser lists may end in a comma, as HLSL allows: vectors, matrices, sized, unsized and
// nested arrays keep the values the list gives, read back and drawn.
#include <gtest/gtest.h>

#include <vector>

#include "effect_fixture.h"
#include "platform/d3dx9/effects/fx_parser.h"

namespace {

using fxtest::EffectTest;

// values is what GetFloatArray must read back, and an empty list skips the read-back; drawn is the
// expected colour at the centre.
struct ListCase {
    const char* name;
    const char* declaration;  // declares the parameter V
    const char* colour;       // the pixel shader's colour from V
    std::vector<float> values;
    D3DCOLOR drawn;
};

// 0.25, 0.5 and 0.75 draw as 0x40, 0x80 and 0xBF, so (0.25, 0.5, 0.75, 1) gives 0xFF4080BF. The
// constructor case sums to (0.5, 0.25, 0.5, 1), giving 0xFF804080. The static const case has no
// values to read back, so only its draw is checked.
const ListCase kCases[] = {
    {"vector", "float4 V = {0.25, 0.5, 0.75, 1,};", "V", {0.25f, 0.5f, 0.75f, 1}, 0xFF4080BF},
    {"matrix", "float2x2 V = {0.25, 0.5, 0.75, 1,};", "float4(V[0], V[1])", {0.25f, 0.5f, 0.75f, 1}, 0xFF4080BF},
    {"sized array", "float V[3] = {0.25, 0.5, 0.75,};", "float4(V[0], V[1], V[2], 1)", {0.25f, 0.5f, 0.75f}, 0xFF4080BF},
    {"unsized array", "float V[] = {0.75, 0.5, 0.25,};", "float4(V[0], V[1], V[2], 1)", {0.75f, 0.5f, 0.25f}, 0xFFBF8040},
    {"nested lists in an unsized array", "float2 V[] = {{0.25, 0.5,}, {0.75, 1,},};", "float4(V[0], V[1].x, 1)",
     {0.25f, 0.5f, 0.75f, 1}, 0xFF4080BF},
    {"constructors in a sized array", "float4 V[2] = {float4(0.5, 0, 0, 1), float4(0, 0.25, 0.5, 0),};",
     "V[0] + V[1]", {0.5f, 0, 0, 1, 0, 0.25f, 0.5f, 0}, 0xFF804080},
    {"static const array the shader reads", "static const float V[] = {0.5, 0.25, 0.75,};",
     "float4(V[0], V[1], V[2], 1)", {}, 0xFF8040BF},
};

TEST_F(EffectTest, InitialiserListsEndingInACommaKeepTheirValues)
{
    for (const ListCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string source = std::string(c.declaration) + "\nfloat4 PS() : COLOR { return " + c.colour +
                                   "; }\ntechnique T { pass { PixelShader = compile ps_2_0 PS(); } }\n";
        ComPtr<ID3DXEffect> effect = Create(source);
        ASSERT_TRUE(effect);
        if (!c.values.empty()) {
            // Starting every entry at -1 means an entry the call leaves unwritten cannot match the
            // list's values.
            std::vector<float> read(c.values.size(), -1.0f);
            EXPECT_EQ(effect->GetFloatArray("V", read.data(), UINT(read.size())), D3D_OK);
            EXPECT_EQ(read, c.values);
        }
        EXPECT_COLOUR(DrawCentre(effect.Get()), c.drawn);
    }
}

TEST(FxInitialiserLists, ACommaNeedsAValueBeforeIt)
{
    // Each of these is refused: a comma with no value before it, a doubled comma, an unclosed
    // list, and trailing commas outside braces.
    for (const char* bad : {"{,}", "{1,,}", "{1, 2", "(1, 2,)", "1, 2,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(fx::EvaluateConstant(bad).has_value());
    }
}

}  // namespace
