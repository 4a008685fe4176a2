#include "platform/d3dx9/effects/fx_stage_source.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Functions found by name: overloads, a call from a global initializer, an out argument and
// a helper no one calls each keep the treatment they need.
const char* const kEffect =
    "float G;\n"
    "float Used(float x) { return x; }\n"
    "float Over(float x) { return x; }\n"
    "float Over(float2 x) { return x.x; }\n"
    "float Unused(float x) { return x; }\n"
    "void SetOut(out float o) { o = 1; }\n"
    "float FromInit(float x) { return x; }\n"
    "static const float K = FromInit(2);\n"
    "float Deep(float x) { return Used(x); }\n"
    "float4 PS() : COLOR { SetOut(G); return Deep(1) + Over(1) + K; }\n"
    "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n";

TEST(FxStageSource, KeepsWhatTheEntryReachesAndRewritesEachFunctionByItsName)
{
    fx::ParseResult parsed = fx::ParseEffect(kEffect);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const std::string source = fx::StageSource(parsed.effect, "PS");
    const struct {
        const char* text;
        bool present;
    } cases[] = {
        {"Used(float1 fx_s_x)", true},     // one definition, called only from functions
        {"Deep(float1 fx_s_x)", true},
        {"Over(float x)", true},           // overloads keep their exact types
        {"Over(float2 x)", true},
        {"FromInit(float x)", true},       // reached from an initializer, which calls it by its declaration
        {"Unused", false},
        {"float fx_p_G; static float G = fx_p_G;", true},  // written through an out parameter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(source.find(c.text) != std::string::npos, c.present) << source;
    }
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), std::count(parsed.effect.hlsl.begin(), parsed.effect.hlsl.end(), '\n'));
}

}  // namespace
