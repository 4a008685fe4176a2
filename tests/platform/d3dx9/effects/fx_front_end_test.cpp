/*
 * Checks the effect front end. fx::Preprocess and fx::ParseEffect turn source into an EffectDesc
 * of parameters, sampler bindings, techniques with their passes and states, and function ranges,
 * plus the plain HLSL given to glslang with effect-only syntax removed. Most tests read
 * public_style.fx. Inline sources check array sizing, that function ranges keep their text and
 * line after the HLSL is edited, that broken sources are refused with an error starting with the
 * line, and that fx::EvaluateConstant folds initializers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/d3dx9/effects/fx_compiler.h"
#include "platform/d3dx9/effects/fx_parser.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"

namespace {

std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// EXPECT is used instead of ASSERT because gtest's fatal assertions work only in functions
// returning void. A failed step is reported and r.effect is returned anyway.
fx::EffectDesc ParsePublicStyle()
{
    fx::PreprocessResult pre = fx::Preprocess(ReadFixture("public_style.fx"));
    EXPECT_TRUE(pre.ok) << pre.error;
    fx::ParseResult r = fx::ParseEffect(pre.text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.effect;
}

TEST(FxParser, ReadsParametersWithTheirInitialValuesAndKinds)
{
    fx::EffectDesc fx = ParsePublicStyle();
    // rows and cols give the shape, and an array of 0 means no array. Strings, textures and
    // samplers report 1 by 1 with no initial value.
    struct Expect {
        const char* name;
        fx::ParamClass cls;
        int rows, cols, array;
        std::vector<float> initial;  // empty: no initial value
    } expected[] = {
        {"WorldViewProj", fx::ParamClass::Numeric, 4, 4, 0, {}},
        {"TexW", fx::ParamClass::Numeric, 1, 1, 0, {64}},
        {"TexH", fx::ParamClass::Numeric, 1, 1, 0, {48}},
        {"Tint", fx::ParamClass::Numeric, 1, 4, 0, {1, 0.5f, 0.25f, 1}},
        {"Weights", fx::ParamClass::Numeric, 1, 1, 4, {0.4f, 0.3f, 0.2f, 0.1f}},
        {"UseTint", fx::ParamClass::Numeric, 1, 1, 0, {1}},
        {"Mode", fx::ParamClass::Numeric, 1, 1, 0, {2}},
        {"Description", fx::ParamClass::String, 1, 1, 0, {}},
        {"Texture", fx::ParamClass::Texture, 1, 1, 0, {}},
        {"Environment", fx::ParamClass::Texture, 1, 1, 0, {}},
        {"TextureSampler", fx::ParamClass::Sampler, 1, 1, 0, {}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const fx::Parameter* p = fx.FindParameter(e.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->cls, e.cls);
        EXPECT_EQ(p->rows, e.rows);
        EXPECT_EQ(p->cols, e.cols);
        EXPECT_EQ(p->arraySize, e.array);
        if (e.initial.empty()) {
            EXPECT_FALSE(p->initial.has_value());
        } else {
            ASSERT_TRUE(p->initial.has_value());
            EXPECT_EQ(*p->initial, e.initial);
        }
    }
    EXPECT_TRUE(fx.FindParameter("WorldViewProj")->isShared);
    EXPECT_EQ(fx.FindParameter("WorldViewProj")->semantic, "WORLDVIEWPROJECTION");
    // PixelSize is still parsed as a parameter and marked static, although the compiled global
    // block leaves it out.
    EXPECT_TRUE(fx.FindParameter("PixelSize")->isStatic);
}

TEST(FxParser, ArraysTakeTheirSizeFromNamedConstantsOrTheirInitializer)
{
    // N is 4, so Half is 0.5 and Scaled 1.5. Grid[N][2] counts as one flat array of 8 and L as 4 *
    // 2 - 1 = 7, while R and S take 2 and 3 from their initializers.
    fx::ParseResult r = fx::ParseEffect(
        "static const int N = 4;\nconst float Half = N / 8.0;\n"
        "float4 K[N];\nfloat2 Grid[N][2];\nfloat L[N * 2 - 1];\nfloat4 R[] = {float4(1, 0, 0, 1), float4(0, 1, 0, 1)};\n"
        "static const float S[] = {1, 2, 3};\nfloat Scaled = Half * 3;\n");
    ASSERT_TRUE(r.ok) << r.error;
    struct {
        const char* name;
        int array;
    } sizes[] = {{"K", 4}, {"Grid", 8}, {"L", 7}, {"R", 2}, {"S", 3}};
    for (const auto& e : sizes) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(r.effect.FindParameter(e.name), nullptr);
        EXPECT_EQ(r.effect.FindParameter(e.name)->arraySize, e.array);
    }
    EXPECT_EQ(r.effect.FindParameter("Scaled")->initial, std::vector<float>{1.5f});
    // glslang sees explicit sizes.
    EXPECT_NE(r.effect.hlsl.find("float4 K[4];"), std::string::npos) << r.effect.hlsl;
    EXPECT_NE(r.effect.hlsl.find("static const float S[3] = {1, 2, 3}"), std::string::npos) << r.effect.hlsl;

    // These sizes are refused: an unsized array with no initializer, three scalars that make no
    // whole number of float4 elements, a size from the non-static int M, and an unknown name.
    for (const char* bad : {"float4 U[];", "float4 W[] = {1, 2, 3};", "int M = 2;\nfloat4 V[M];", "float4 X[Unknown];"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(fx::ParseEffect(bad).ok);
    }
}

TEST(FxParser, LinksSamplersToTexturesInEveryBlockForm)
{
    fx::EffectDesc fx = ParsePublicStyle();
    struct {
        const char* sampler;
        const char* texture;
        fx::TextureDim dim;
    } expected[] = {
        {"TextureSampler", "Texture", fx::TextureDim::Any},
        {"BackSampler", "Background", fx::TextureDim::D2},
        {"EnvSampler", "Environment", fx::TextureDim::Cube},
        {"DeviceStage", "", fx::TextureDim::D2},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.sampler);
        const fx::Parameter* s = fx.FindParameter(e.sampler);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->samplerTexture, e.texture);
        EXPECT_EQ(s->dim, e.dim);
    }
    const fx::Parameter* ts = fx.FindParameter("TextureSampler");
    // States stay in source order as text, so the second is MinFilter with Linear left
    // unevaluated.
    ASSERT_EQ(ts->samplerStates.size(), 6u);
    EXPECT_EQ(ts->samplerStates[1].name, "MinFilter");
    EXPECT_EQ(ts->samplerStates[1].valueText, "Linear");
    // DeviceStage names no texture and is tied to sampler register 1 instead.
    EXPECT_EQ(fx.FindParameter("DeviceStage")->samplerRegister, 1);
}

TEST(FxParser, ReadsTechniquesPassesStatesAndShaderEntries)
{
    fx::EffectDesc fx = ParsePublicStyle();
    ASSERT_EQ(fx.techniques.size(), 3u);
    EXPECT_EQ(fx.techniques[0].name, "Blur");
    EXPECT_EQ(fx.techniques[1].name, "Fancy");
    EXPECT_EQ(fx.techniques[2].name, "Targets");
    const fx::Technique& blur = fx.techniques[0];
    ASSERT_EQ(blur.passes.size(), 2u);
    EXPECT_EQ(blur.passes[0].name, "Horizontal");
    EXPECT_TRUE(blur.passes[0].vertexShader.present);
    EXPECT_EQ(blur.passes[0].pixelShader.profile, "ps_2_0");
    EXPECT_EQ(blur.passes[0].pixelShader.entry, "BlurPS");
    // Uniform arguments are kept as source text, one string per argument.
    EXPECT_EQ(blur.passes[0].pixelShader.args, (std::vector<std::string>{"float2(1, 0)", "4"}));
    const fx::Pass& vertical = blur.passes[1];
    EXPECT_FALSE(vertical.vertexShader.present);
    ASSERT_EQ(vertical.states.size(), 5u);
    EXPECT_EQ(vertical.states[3].valueText, "RED | GREEN | BLUE");
    // Vertical's fifth state is an indexed Sampler state at index 0 that names TextureSampler by
    // reference.
    EXPECT_EQ(vertical.states[4].name, "Sampler");
    EXPECT_EQ(vertical.states[4].index, 0);
    EXPECT_EQ(vertical.states[4].reference, "TextureSampler");
    EXPECT_EQ(fx.techniques[1].passes[0].states[1].index, 0);
    EXPECT_EQ(fx.techniques[2].passes[0].name, "");
    // The HLSL handed to glslang keeps functions and drops effect-only syntax.
    EXPECT_NE(fx.hlsl.find("float smooth(float input)"), std::string::npos);
    EXPECT_EQ(fx.hlsl.find("technique"), std::string::npos);
    EXPECT_EQ(fx.hlsl.find("sampler_state"), std::string::npos);
    EXPECT_EQ(fx.hlsl.find("UIName"), std::string::npos);
}

// Declarations that the HLSL rewrites shorter, longer or over several lines, and a technique
// it drops, between functions: each function's range still covers its own text, on its line.
TEST(FxParser, FunctionRangesFollowEveryEditBeforeThem)
{
    const std::string src =
        "float A\n<\n string UIName = \"a\";\n> = 1;\n"
        "float f0() { return 0; }\n"
        "texture T;\n"
        "sampler S = sampler_state\n{\n Texture = <T>;\n MinFilter = Linear;\n};\n"
        "float f1() { return 1; }\n"
        "technique X\n{\n pass\n {\n ZEnable = FALSE;\n }\n}\n"
        "float f2() { return 2; } float f3() { return 3; }\n"
        "float B : register(c4) = 2;\n"
        "float f4() { return 4; }\n";
    fx::ParseResult r = fx::ParseEffect(src);
    ASSERT_TRUE(r.ok) << r.error;
    const fx::EffectDesc& fx = r.effect;
    // The five functions come back in source order, which the text rebuilt from each index below
    // relies on.
    ASSERT_EQ(fx.functions.size(), 5u);
    for (std::size_t i = 0; i < fx.functions.size(); ++i) {
        const fx::Function& f = fx.functions[i];
        SCOPED_TRACE(f.name);
        const std::string text = "float f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }";
        ASSERT_LE(f.end, fx.hlsl.size());
        EXPECT_EQ(fx.hlsl.substr(f.begin, f.end - f.begin), text);
        const std::size_t inSource = src.find(text);
        // Equal newline counts before each function mean it sits on the same line in the HLSL as
        // in the source, so compile errors name the source line.
        EXPECT_EQ(std::count(fx.hlsl.begin(), fx.hlsl.begin() + static_cast<std::ptrdiff_t>(f.begin), '\n'),
                  std::count(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(inSource), '\n'));
    }
}

struct BadSource {
    const char* name;
    const char* source;
    const char* error;
};

// A constant index into a shader array is checked while parsing. S holds one element, so S[1] is
// refused, and indexing a single shader is an unknown value.
const BadSource kBadSources[] = {
    {"missing brace", "technique T { pass P { ZEnable = 1; }", "end of file"},
    {"no pass keyword", "technique T { ZEnable = 1; }", "expected 'pass'"},
    {"bad array size", "float a[-1];", "bad array size"},
    {"huge array", "float a[100000000];", "bad array size"},
    {"unknown profile", "float4 PS() : COLOR { return 1; }\ntechnique T { pass P { PixelShader = compile fx_9 PS(); } }", "unknown shader profile"},
    {"wrong slot", "float4 PS() : COLOR { return 1; }\ntechnique T { pass P { VertexShader = compile ps_2_0 PS(); } }", "wrong shader slot"},
    {"garbage", "@@@", "expected a declaration"},
    {"asm without a block", "PixelShader ps = asm ps_2_0;", "expected '{' after asm"},
    {"shader index out of range",
     "float4 PS() : COLOR { return 1; }\nPixelShader S[] = {compile ps_2_0 PS()};\ntechnique T { pass { PixelShader = (S[1]); } }",
     "outside shader array S"},
    {"index into a shader that is no array",
     "float4 PS() : COLOR { return 1; }\nPixelShader S = compile ps_2_0 PS();\ntechnique T { pass { PixelShader = (S[0]); } }",
     "unknown shader value"},
};

TEST(FxParser, RefusesBrokenSourcesWithTheLine)
{
    for (const BadSource& b : kBadSources) {
        SCOPED_TRACE(b.name);
        fx::ParseResult r = fx::ParseEffect(b.source);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
        // rfind from position 0 only tests whether the error starts with "line ", the form every
        // refusal must take.
        EXPECT_EQ(r.error.rfind("line ", 0), 0u) << r.error;
    }
}

TEST(FxParser, EvaluatesConstantInitializers)
{
    struct {
        const char* text;
        std::vector<float> value;
    } cases[] = {
        {"1.5", {1.5f}},     {"-2", {-2}},          {"{1, 2, 3}", {1, 2, 3}}, {"float2(0.5, -0.5f)", {0.5f, -0.5f}},
        {"2 * 3 + 1", {7}},  {"{ {1, 2}, {3} }", {1, 2, 3}},            {"true", {1}}, {"0x10", {16}},
        {"(1 + 1) / 4", {0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Braces nest and flatten in order, hex and true become numbers, and expressions fold, so
        // (1 + 1) / 4 gives 0.5.
        auto v = fx::EvaluateConstant(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.value);
    }
    // Names are not resolved here, so TexW * 2 has no value, and neither does the incomplete 1 +.
    EXPECT_FALSE(fx::EvaluateConstant("TexW * 2").has_value());
    EXPECT_FALSE(fx::EvaluateConstant("1 +").has_value());
}

}  // namespace
