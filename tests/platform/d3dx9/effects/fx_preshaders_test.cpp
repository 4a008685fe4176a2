// Values of a pixel stage that depend on parameters alone are computed by the vertex stage
// and read as flat varyings; anything that varies per pixel, or that a vertex program cannot
// compute the same way, stays where it is.
#include "platform/d3dx9/effects/fx_preshaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3dx9/effects/fx_compiler.h"
#include "platform/d3dx9/effects/fx_glslang.h"

namespace {

const fx::CompiledStage& PixelStage(const fx::CompileResult& r)
{
    return r.effect->stages[static_cast<std::size_t>(r.effect->passes[0][0].pixelStage)];
}

std::string Effect(const std::string& body)
{
    return "float Shift; float2 Direction; bool Flag; float4x4 M; texture T;\n"
           "sampler S = sampler_state { Texture = <T>; };\n"
           "float4 PS(float2 uv : TEXCOORD0) : COLOR { " + body + " }\n"
           "technique Main { pass { PixelShader = compile ps_2_0 PS(); } }\n";
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(FxPreshaders, MovesCostlyParameterOnlyValuesThatPixelsRead)
{
    struct Case {
        const char* body;
        std::size_t varyings;    // flat inputs of the pixel stage
        bool composite = false;  // a vector built with a constant part reaches them as scalars
    };
    const Case cases[] = {
        // A sine of a parameter, scaled, and a normalised direction.
        {"return float4(uv.x * sin(Shift * 6.2831853) * 4, uv.y * normalize(Direction), 1);", 2},
        // Per pixel, or cheap: nothing to move.
        {"return float4(sin(uv.x * Shift), Shift * 2 + 1, 0, 1);", 0},
        // A bool is not a varying: its costly operand moves instead.
        {"return (sin(Shift) > 0.5) ? float4(uv, 0, 1) : float4(0, 0, 0, 1);", 1},
        // Texture reads never move.
        {"return tex2D(S, float2(sin(Shift), 0)) * uv.x;", 1},
        // A vector built with a constant part: only its costly part moves.
        {"float2 aspect = float2(Direction.x / max(Direction.y, 1e-6), 1); return float4(uv * aspect, 0, 1);", 1, true},
        // Only what the pixel work reads moves, not the steps inside it.
        {"float s = sqrt(Shift); float t = s / (1 + Shift); return float4(uv * t, 0, 1);", 1},
    };
    for (const Case& c : cases) {
        fx::CompileResult r = fx::CompileEffect(Effect(c.body));
        ASSERT_TRUE(r.effect) << c.body << ": " << r.error;
        const fx::CompiledStage& ps = PixelStage(r);
        EXPECT_EQ(Count(ps.glsl, "flat in "), c.varyings) << c.body << "\n" << ps.glsl;
        EXPECT_EQ(Count(ps.preshader.outputs, "flat out "), c.varyings) << c.body;
        EXPECT_EQ(ps.preshader.Empty(), c.varyings == 0) << c.body;
        if (c.composite) {
            EXPECT_EQ(Count(ps.preshader.outputs, "flat out float "), c.varyings) << c.body;
        }
    }
}

TEST(FxPreshaders, TheVertexProgramComputesThemAfterItsOwnWork)
{
    fx::CompileResult r = fx::CompileEffect(Effect("return float4(uv.x * sin(Shift), 0, 0, 1);"));
    ASSERT_TRUE(r.effect) << r.error;
    const fx::Preshader& p = PixelStage(r).preshader;
    ASSERT_FALSE(p.Empty());
    EXPECT_NE(p.statements.find("sin(fx_g.Shift)"), std::string::npos) << p.statements;

    const std::string vertex = "#version 330\nvoid main()\n{\n    gl_Position = vec4(0.0);\n}\n";
    const std::string linked = fx::LinkPreshaders(vertex, p);
    EXPECT_NE(linked.find("void fx_pre_main()\n{\n    gl_Position"), std::string::npos) << linked;
    EXPECT_EQ(Count(linked, "uniform FxGlobals"), 1u);
    const std::size_t main = linked.find("void main()");
    ASSERT_NE(main, std::string::npos) << linked;
    EXPECT_LT(linked.find("fx_pre_main();", main), linked.find("sin(fx_g.Shift)", main));
    // A vertex program that reads the parameters already declares their block.
    EXPECT_EQ(Count(fx::LinkPreshaders(linked, p), "uniform FxGlobals"), 1u);
    EXPECT_EQ(fx::LinkPreshaders(vertex, fx::Preshader{}), vertex);
}

TEST(FxPreshaders, AModuleCutShortGivesWhatItsWholeInstructionsShow)
{
    const std::string source = "float Shift;\nfloat4 fx_entry(float2 uv : TEXCOORD0) : COLOR\n"
                               "{ return float4(uv.x * sin(Shift), 0, 0, 1); }\n";
    std::vector<std::uint32_t> spirv;
    std::string error;
    ASSERT_TRUE(fx::HlslToSpirv(source, false, spirv, error)) << error;
    EXPECT_EQ(fx::PreshaderValues(spirv).size(), 1u);
    for (std::size_t words = 0; words < spirv.size(); ++words) {
        const std::vector<std::uint32_t> cut(spirv.begin(), spirv.begin() + static_cast<std::ptrdiff_t>(words));
        EXPECT_LE(fx::PreshaderValues(cut).size(), 1u) << words << " words";
    }
}

// Hand-written pixel programs as the GLSL back end writes them.
std::string Program(const std::string& body)
{
    return "#version 330\n\nlayout(std140) uniform FxGlobals\n{\n    float Shift;\n    vec2 Direction;\n} fx_g;\n\n"
           "vec2 fx_i_TEXCOORD0;\nin vec4 fx_v_TEXCOORD0;\nlayout(location = 0) out vec4 fx_t0;\n\nvoid fx_main()\n{\n" +
           body + "}\n";
}

TEST(FxPreshaders, LeavesTheProgramAloneWhenAValueCannotMove)
{
    struct Case {
        const char* body;
        const char* why;
    };
    const Case cases[] = {
        {"    float fx_pre_1 = sin(fx_i_TEXCOORD0.x);\n    fx_t0 = vec4(fx_pre_1);\n", "reads a pixel input"},
        {"    vec4 fx_pre_1 = texture(S, vec2(fx_g.Shift));\n    fx_t0 = fx_pre_1;\n", "samples"},
        {"    vec2 fx_pre_1 = vec2(sin(fx_g.Shift));\n    fx_pre_1.y = fx_i_TEXCOORD0.x;\n    fx_t0 = vec4(fx_pre_1, 0.0, 1.0);\n",
         "is written again"},
        {"    bool fx_pre_1 = sin(fx_g.Shift) > 0.0;\n    fx_t0 = vec4(float(fx_pre_1));\n", "is not a varying type"},
        {"    float _5 = fx_i_TEXCOORD0.x;\n    float fx_pre_1 = sin(_5);\n    fx_t0 = vec4(fx_pre_1);\n",
         "reads a temporary that varies"},
        {"    fx_t0 = vec4(fx_g.Shift);\n", "is not declared"},
    };
    for (const Case& c : cases) {
        const std::string original = Program(c.body);
        std::string glsl = original;
        fx::Preshader p;
        EXPECT_EQ(fx::MovePreshaders(glsl, {"fx_pre_1"}, p), std::vector<std::string>{"fx_pre_1"}) << c.why;
        EXPECT_EQ(glsl, original) << c.why;
        EXPECT_TRUE(p.Empty()) << c.why;
    }
}

TEST(FxPreshaders, KeepsATemporaryThatPixelsReadBesideTheVaryingThatUsesIt)
{
    std::string glsl = Program(
        "    float _7 = length(fx_g.Direction);\n"
        "    vec2 fx_pre_2 = fx_g.Direction / vec2(_7);\n"
        "    fx_t0 = vec4(fx_pre_2 * fx_i_TEXCOORD0, _7 * fx_i_TEXCOORD0.x, 1.0);\n");
    fx::Preshader p;
    EXPECT_TRUE(fx::MovePreshaders(glsl, {"fx_pre_2"}, p).empty());
    EXPECT_EQ(p.statements, "    float _7 = length(fx_g.Direction);\n    fx_pre_2 = fx_g.Direction / vec2(_7);\n");
    EXPECT_EQ(p.outputs, "flat out vec2 fx_pre_2;\n");
    EXPECT_EQ(Count(glsl, "float _7 = length(fx_g.Direction);"), 1u) << glsl;
    EXPECT_EQ(Count(glsl, "fx_pre_2 ="), 0u) << glsl;
    // The input is declared after the parameter block, before the code that reads it.
    EXPECT_LT(glsl.find("} fx_g;"), glsl.find("flat in vec2 fx_pre_2;"));
    EXPECT_LT(glsl.find("flat in vec2 fx_pre_2;"), glsl.find("void fx_main()"));
}

}  // namespace
