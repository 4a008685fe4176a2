// The device keeps the programs effects link, so an effect made again from the same text
// draws with what its earlier copy linked, and effects whose programs differ never share one.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3dx9/effects/effect_fixture.h"

namespace {

using fxtest::EffectTest;

// One texture sampled over the whole target; the register, when given, picks its stage.
std::string SampledSource(const std::string& reg)
{
    return "texture Tex;\n"
           "sampler2D S" + reg + " = sampler_state { Texture = <Tex>; MinFilter = Point; MagFilter = Point; };\n"
           "float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(S, uv); }\n"
           "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }\n";
}

class EffectKeptProgramsTest : public EffectTest {
protected:
    // The GL program the last draw used.
    GLuint LastProgram()
    {
        d3d9gl::MakeDeviceContextCurrent(device.Get());
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<GLuint>(program);
    }

    ComPtr<IDirect3DTexture9> Solid(D3DCOLOR colour) { return d3d9test::MakeTexture(device.Get(), 1, 1, {colour}); }
};

TEST_F(EffectKeptProgramsTest, AnEffectMadeAgainDrawsWithTheProgramItsEarlierCopyLinked)
{
    const std::string source = SampledSource("");
    ComPtr<IDirect3DTexture9> green = Solid(0xFF00FF00), blue = Solid(0xFF0000FF);
    GLuint first = 0;
    {
        ComPtr<ID3DXEffect> effect = Create(source);
        ASSERT_TRUE(effect);
        effect->SetTexture("Tex", green.Get());
        EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF00FF00);
        first = LastProgram();
        ASSERT_NE(first, 0u);
    }
    // The first effect is gone; its program stays with the device (not only in use) ...
    glUseProgram(0);
    EXPECT_TRUE(glIsProgram(first));
    // ... and draws the second's values.
    ComPtr<ID3DXEffect> again = Create(source);
    ASSERT_TRUE(again);
    again->SetTexture("Tex", blue.Get());
    EXPECT_COLOUR(DrawCentre(again.Get()), 0xFF0000FF);
    EXPECT_EQ(LastProgram(), first);
}

TEST_F(EffectKeptProgramsTest, EffectsOfOneShaderOnOtherStagesKeepTheirOwnSamplerUnits)
{
    ComPtr<IDirect3DTexture9> red = Solid(0xFFFF0000), green = Solid(0xFF00FF00), blue = Solid(0xFF0000FF);
    struct Case {
        const char* reg;
        DWORD stage;
    } cases[] = {{"", 0}, {" : register(s1)", 1}, {" : register(s2)", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        ComPtr<ID3DXEffect> effect = Create(SampledSource(c.reg));
        ASSERT_TRUE(effect);
        // Every other stage holds red: a program reading the wrong unit shows it.
        for (DWORD stage = 0; stage < 3; ++stage) device->SetTexture(stage, red.Get());
        effect->SetTexture("Tex", c.stage == 1 ? blue.Get() : green.Get());
        EXPECT_COLOUR(DrawCentre(effect.Get()), c.stage == 1 ? 0xFF0000FF : 0xFF00FF00);
    }
}

}  // namespace
