/*
 * Checks fx::CompileEffect, which turns effect source into a CompiledEffect. It holds deduplicated
 * GLSL stages, a table of stage indices by technique and pass, and a reflected layout of the
 * global parameter block. Most tests compile the public_style.fx fixture; others use small inline
 * sources to check error messages, the caps on compiles, parameters and functions, and the cache
 * keyed on the text left after defines. The remaining tests cover helpers around compiled stages:
 * linking a pixel stage against what a vertex stage writes, the fixed-function vertex stage, and
 * semantic canonicalisation.
 */
#include "platform/d3dx9/effects/fx_compiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads the whole fixture as bytes; a missing file yields an empty string rather than throwing.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The match is exact, so callers must pass the canonical spelling the compiler stores, such as
// POSITION0.
bool HasSemantic(const std::vector<fx::Varying>& list, const std::string& semantic)
{
    for (const fx::Varying& v : list)
        if (v.semantic == semantic) return true;
    return false;
}

TEST(FxCompiler, CompilesEachDistinctEntryOnceAndMapsPassesToStages)
{
    fx::CompileResult r = fx::CompileEffect(ReadFixture("public_style.fx"));
    ASSERT_TRUE(r.effect) << r.error;
    const fx::CompiledEffect& fx = *r.effect;
    // MainVS is shared by two techniques; BlurPS is specialised twice by its arguments.
    EXPECT_EQ(fx.stages.size(), 5u);
    ASSERT_EQ(fx.passes.size(), 3u);
    // passes is indexed by technique, then pass, and holds indices into stages. Equal indices show
    // MainVS compiled once for Blur and Targets, while -1 marks a pass with no vertex shader of
    // its own.
    EXPECT_EQ(fx.passes[0][0].vertexStage, fx.passes[2][0].vertexStage);
    EXPECT_NE(fx.passes[0][0].pixelStage, fx.passes[0][1].pixelStage);
    EXPECT_EQ(fx.passes[0][1].vertexStage, -1);
    EXPECT_EQ(fx.passes[1][0].vertexStage, -1);

    // vertexStage is a signed index that is -1 when absent, so it is cast to size_t only after the
    // pass was shown to have one.
    const fx::CompiledStage& vs = fx.stages[static_cast<std::size_t>(fx.passes[0][0].vertexStage)];
    EXPECT_TRUE(HasSemantic(vs.inputs, "POSITION0"));
    EXPECT_TRUE(HasSemantic(vs.inputs, "COLOR0"));
    EXPECT_TRUE(HasSemantic(vs.outputs, "TEXCOORD0"));
    EXPECT_FALSE(HasSemantic(vs.outputs, "POSITION0"));  // it becomes gl_Position
    EXPECT_NE(vs.glsl.find("gl_Position = MorvelinD3dToGlClip(fx_o_POSITION0)"), std::string::npos) << vs.glsl;

    const fx::CompiledStage& fancy = fx.stages[static_cast<std::size_t>(fx.passes[1][0].pixelStage)];
    EXPECT_EQ(fancy.samplers.size(), 4u);
    EXPECT_FALSE(HasSemantic(fancy.inputs, "VPOS0"));  // read from gl_FragCoord instead
    EXPECT_NE(fancy.glsl.find("gl_FragCoord"), std::string::npos);

    const fx::CompiledStage& targets = fx.stages[static_cast<std::size_t>(fx.passes[2][0].pixelStage)];
    // Targets writes four colour targets, and the highest, COLOR3, is declared at output location
    // 3.
    for (const char* t : {"COLOR0", "COLOR1", "COLOR2", "COLOR3"}) EXPECT_TRUE(HasSemantic(targets.outputs, t)) << t;
    EXPECT_NE(targets.glsl.find("layout(location = 3) out vec4 fx_t3;"), std::string::npos);
}

TEST(FxCompiler, ReflectsTheGlobalBlockSoParametersAreSetByName)
{
    fx::CompileResult r = fx::CompileEffect(ReadFixture("public_style.fx"));
    ASSERT_TRUE(r.effect) << r.error;
    const fx::GlobalsLayout& g = r.effect->globals;
    // Offsets follow 16-byte vector alignment. The 4x4 matrix fills bytes 0 to 63, and TexW and
    // TexH sit at 64 and 68. The float4 Tint cannot begin at 72 inside a slot, so it moves to 80.
    // Weights' four floats take a 16-byte stride each from 96, ending at 160 where UseTint starts,
    // with Mode at 164. An arraySize of 0 means no array.
    struct {
        const char* name;
        std::uint32_t offset;
        fx::BaseType base;
        int columns, vecSize, arraySize;
    } expected[] = {
        {"WorldViewProj", 0, fx::BaseType::Float, 4, 4, 0},
        {"TexW", 64, fx::BaseType::Float, 1, 1, 0},
        {"TexH", 68, fx::BaseType::Float, 1, 1, 0},
        {"Tint", 80, fx::BaseType::Float, 1, 4, 0},
        {"Weights", 96, fx::BaseType::Float, 1, 1, 4},
        {"UseTint", 160, fx::BaseType::Bool, 1, 1, 0},
        {"Mode", 164, fx::BaseType::Int, 1, 1, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const fx::UniformMember* m = g.Find(e.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->offset, e.offset);
        EXPECT_EQ(m->base, e.base);
        EXPECT_EQ(m->columns, e.columns);
        EXPECT_EQ(m->vecSize, e.vecSize);
        EXPECT_EQ(m->arraySize, e.arraySize);
    }
    // HLSL's default column-major packing arrives as a row-major SPIR-V matrix.
    EXPECT_TRUE(g.Find("WorldViewProj")->rowMajor);
    // Both strides are 16 bytes: one matrix row and one padded array element.
    EXPECT_EQ(g.Find("WorldViewProj")->matrixStride, 16u);
    EXPECT_EQ(g.Find("Weights")->arrayStride, 16u);
    EXPECT_EQ(g.Find("PixelSize"), nullptr);  // static: not a parameter of the block
}

struct BadEffect {
    const char* name;
    const char* source;
    const char* error;
};

const BadEffect kBadEffects[] = {
    {"no technique", "float4 PS() : COLOR { return 1; }", "no technique"},
    {"missing entry", "technique T { pass P { PixelShader = compile ps_2_0 Nope(); } }", "entry point Nope not found"},
    {"wrong argument count",
     "float4 PS(uniform float k) : COLOR { return k; }\ntechnique T { pass P { PixelShader = compile ps_2_0 PS(); } }",
     "does not take 0 uniform arguments"},
    {"type error",
     "float4 PS() : COLOR\n{\n    return undefined_name;\n}\ntechnique T { pass P { PixelShader = compile ps_2_0 PS(); } }",
     "line 3"},
    {"include", "#include \"x.fxh\"\n", "#include is not supported"},
    {"an error after a helper left out keeps its line",
     "float4 Tint;\nfloat4 Unused()\n{\n    return Tint;\n}\nfloat4 PS() : COLOR\n{\n    return nope;\n}\n"
     "technique T { pass P { PixelShader = compile ps_2_0 PS(); } }",
     "line 8"},
    {"parameters too large",
     "float4x4 a[65536];\nfloat4x4 b[65536];\nfloat4x4 c[65536];\ntechnique T { pass { ZEnable = FALSE; } }",
     "more than 1048576 values"},
};

TEST(FxCompiler, ReportsWhyASourceFails)
{
    for (const BadEffect& b : kBadEffects) {
        SCOPED_TRACE(b.name);
        fx::CompileResult r = fx::CompileEffect(b.source);
        EXPECT_FALSE(r.effect);
        EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
    }
}

// Techniques whose shaders are missing fail cheaply but still count as compiles; the last
// technique is a good one, so an effect under the caps loads through it.
std::string ManyTechniques(int failing, int parameters, int functions = 0)
{
    std::string src;
    for (int i = 0; i < parameters; ++i) src += "float p" + std::to_string(i) + ";\n";
    for (int i = 0; i < functions; ++i) src += "float h" + std::to_string(i) + "(float x) { return x; }\n";
    src += "float4 PS() : COLOR { return 1; }\n";
    // Distinct Missing names keep every failing technique a separate compile, since one entry used
    // by two passes compiles once.
    for (int i = 0; i < failing; ++i)
        src += "technique T" + std::to_string(i) + " { pass { PixelShader = compile ps_2_0 Missing" + std::to_string(i) + "(); } }\n";
    // Good comes last so the at-cap cases can check techniqueErrors.back() for it alone.
    return src + "technique Good { pass { PixelShader = compile ps_2_0 PS(); } }\n";
}

TEST(FxCompiler, RefusesAnEffectPastTheCompileAndParameterCaps)
{
    // Counts include Good and PS. 63 failing techniques plus Good make exactly 64 compiles and 64
    // make 65, while 1023 helpers plus PS make 1024 functions and 1024 make 1025. Parameters are
    // the generated floats alone, 4096 against 4097.
    const struct {
        const char* name;
        std::string source;
        const char* error;  // nullptr: it loads
    } cases[] = {
        {"compiles at the cap", ManyTechniques(63, 0), nullptr},
        {"compiles past the cap", ManyTechniques(64, 0), "more than 64 shader compiles"},
        {"parameters at the cap", ManyTechniques(0, 4096), nullptr},
        {"parameters past the cap", ManyTechniques(0, 4097), "more than 4096 parameters"},
        {"functions at the cap", ManyTechniques(0, 0, 1023), nullptr},  // and PS
        {"functions past the cap", ManyTechniques(0, 0, 1024), "more than 1024 functions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx::CompileResult r = fx::CompileEffect(c.source);
        // A null error means the source must load and its last technique, Good, must carry no
        // recorded error.
        if (!c.error) {
            ASSERT_TRUE(r.effect) << r.error;
            EXPECT_TRUE(r.effect->techniqueErrors.back().empty());
        } else {
            EXPECT_FALSE(r.effect);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

TEST(FxCompiler, SecondCompileOfTheSameTextComesFromTheCache)
{
    const std::string src =
        "float4 C;\nfloat4 PS() : COLOR { return C * GAIN; }\ntechnique T { pass { PixelShader = compile ps_2_0 PS(); } }";
    // Clearing first keeps an entry left by an earlier test from making the first compile a cache
    // hit.
    fx::ClearEffectCache();
    fx::CompileResult first = fx::CompileEffect(src, {{"GAIN", "2"}});
    // UNUSED never appears in the source, so the text after defines matches the first compile and
    // the very same effect comes back.
    fx::CompileResult second = fx::CompileEffect(src, {{"GAIN", "2"}, {"UNUSED", "1"}});
    ASSERT_TRUE(first.effect) << first.error;
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(first.effect, second.effect);
    // The text after the defines is what is compiled: a define that changes it compiles again.
    fx::CompileResult other = fx::CompileEffect(src, {{"GAIN", "3"}});
    EXPECT_FALSE(other.fromCache);
}

TEST(FxCompiler, PixelInputsTheVertexStageDoesNotWriteReadZero)
{
    const std::string src =
        "float4 PS(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return c + uv.x; }\n"
        "technique T { pass { PixelShader = compile ps_2_0 PS(); } }";
    fx::CompileResult r = fx::CompileEffect(src);
    ASSERT_TRUE(r.effect) << r.error;
    const fx::CompiledStage& ps = r.effect->stages[0];
    // The second argument lists the semantics the vertex stage writes. COLOR0 stays a varying
    // input, while the unwritten TEXCOORD0 becomes a constant zero, so uv.x reads 0.
    std::string linked = fx::LinkPixelStage(ps, {"COLOR0"});
    EXPECT_NE(linked.find("in vec4 fx_v_COLOR0;"), std::string::npos);
    EXPECT_NE(linked.find("const vec4 fx_v_TEXCOORD0 = vec4(0.0);"), std::string::npos);
}

TEST(FxCompiler, VertexInputsSitAtTheDeviceAttributeLocations)
{
    fx::CompileResult r = fx::CompileEffect(ReadFixture("public_style.fx"));
    ASSERT_TRUE(r.effect) << r.error;
    const fx::CompiledStage& vs = r.effect->stages[static_cast<std::size_t>(r.effect->passes[0][0].vertexStage)];
    // Inputs sit at fixed locations by semantic: POSITION0 at 0, COLOR0 at 2 and TEXCOORDn at 4 +
    // n. TEXCOORD0 at 4 and the fixed-function stage's TEXCOORD7 at 11 show the pattern.
    EXPECT_NE(vs.glsl.find("layout(location = 0) in vec4 fx_a_POSITION0;"), std::string::npos) << vs.glsl;
    EXPECT_NE(vs.glsl.find("layout(location = 4) in vec2 fx_a_TEXCOORD0;"), std::string::npos) << vs.glsl;
    EXPECT_NE(vs.glsl.find("layout(location = 2) in vec4 fx_a_COLOR0;"), std::string::npos) << vs.glsl;
    fx::CompiledStage ff = fx::FixedFunctionVertexStage(false);
    EXPECT_TRUE(HasSemantic(ff.outputs, "TEXCOORD7"));
    EXPECT_NE(ff.glsl.find("layout(location = 11) in vec4 fx_a_TEXCOORD7;"), std::string::npos);
}

TEST(FxCompiler, CanonicalSemantics)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"COLOR", "COLOR0"},          {"color1", "COLOR1"},       {"SV_Target2", "COLOR2"}, {"SV_Position", "POSITION0"},
                 {"TEXCOORD07", "TEXCOORD7"}, {"POSITION", "POSITION0"}, {"VPOS", "VPOS0"}};
    // The canonical form is upper case with an explicit index and no leading zeros. A missing
    // index becomes 0, SV_Target maps to COLOR and SV_Position to POSITION.
    for (const auto& c : cases) EXPECT_EQ(fx::CanonicalSemantic(c.in), c.out) << c.in;
}

}  // namespace
