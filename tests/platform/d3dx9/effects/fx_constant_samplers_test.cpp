/*
 * Checks fx::WithConstantSamplers, which rewrites a generated GLSL pixel program so that filtered
 * samples of the listed samplers become constant values. A rewrite must change only those calls,
 * so each result is compared whole against the program built from the expected body. It returns no
 * program when a listed sampler is read by a texel fetch, size query or gather, is undeclared or
 * declared as a samplerCube, or when a sample call does not close.
 */
#include "platform/d3dx9/effects/fx_constant_samplers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected bodies show the two constants as they land in the program: W as vec4(1.0) and B as
// vec4(0.0, 0.0, 0.0, 1.0).
const std::string W = fx::kWhiteSample;
const std::string B = fx::kUnboundSample;

// Pixel programs as the GLSL generator writes them: two samplers whose names share a prefix.
std::string Program(const std::string& body)
{
    // Every case shares this header and footer, so an equal result proves nothing outside the body
    // was touched, and fx_s1 must not match inside fx_s10.
    return "#version 330\nuniform sampler2D fx_s1;\nuniform sampler2D fx_s10;\nin vec4 fx_v_TEXCOORD0;\n"
           "layout(location = 0) out vec4 fx_t0;\nvoid main()\n{\n    vec2 uv = fx_v_TEXCOORD0.xy;\n" +
           body + "\n}\n";
}

TEST(FxConstantSamplers, FilteredSamplesOfTheSamplersGivenBecomeTheirValuesAndNothingElseChanges)
{
    const struct {
        const char* name;
        std::string body;
        std::vector<fx::ConstantSampler> constant;
        std::string expected;  // body after the rewrite; empty when it is refused
    } kCases[] = {
        {"one sample", "fx_t0 = texture(fx_s10, uv + vec2(0.5)) * 2.0;", {{"fx_s10", W}}, "fx_t0 = vec4(1.0) * 2.0;"},
        {"the other sampler and a name it prefixes stay",
         "fx_t0 = texture(fx_s1, uv) + texture(fx_s10, uv);",
         {{"fx_s1", W}},
         "fx_t0 = vec4(1.0) + texture(fx_s10, uv);"},
        {"nested brackets and a sample inside the coordinate",
         "fx_t0 = texture(fx_s10, (uv * vec2(2.0, (1.0))) + texture(fx_s1, uv).xy).zyxw;",
         {{"fx_s10", W}},
         "fx_t0 = vec4(1.0).zyxw;"},
        {"every filtered form, spaced", "fx_t0 = textureLod(fx_s10, uv, 0.0) + textureProj( fx_s10 , vec3(uv, 1.0)) "
                                        "+ textureGrad(fx_s10, uv, vec2(0.0), vec2(0.0));",
         {{"fx_s10", W}},
         "fx_t0 = vec4(1.0) + vec4(1.0) + vec4(1.0);"},
        {"both samplers", "fx_t0 = texture(fx_s1, uv) * texture(fx_s10, uv);", {{"fx_s1", W}, {"fx_s10", B}},
         "fx_t0 = vec4(1.0) * vec4(0.0, 0.0, 0.0, 1.0);"},
        {"a texel fetch reads outside the filter", "fx_t0 = texelFetch(fx_s10, ivec2(3, 3), 0);", {{"fx_s10", W}}, ""},
        {"a size query", "fx_t0 = vec4(textureSize(fx_s10, 0), 0.0, 1.0);", {{"fx_s10", W}}, ""},
        {"a gather", "fx_t0 = textureGather(fx_s10, uv);", {{"fx_s10", W}}, ""},
        {"a sampler not declared", "fx_t0 = texture(fx_s2, uv);", {{"fx_s2", W}}, ""},
        {"a sample that does not close", "fx_t0 = texture(fx_s10, uv;", {{"fx_s10", W}}, ""},
    };
    // The nested case shows that the whole call is replaced up to its matching bracket, inner
    // fx_s1 sample included, while the .zyxw swizzle after it stays.
    for (const auto& c : kCases) {
        std::optional<std::string> out = fx::WithConstantSamplers(Program(c.body), c.constant);
        // An empty expected body marks a case that must come back without a value rather than
        // partly rewritten.
        if (c.expected.empty()) {
            EXPECT_FALSE(out.has_value()) << c.name;
        } else {
            ASSERT_TRUE(out.has_value()) << c.name;
            EXPECT_EQ(*out, Program(c.expected)) << c.name;
        }
    }
}

TEST(FxConstantSamplers, ASamplerOfAnotherTypeIsRefused)
{
    const std::string cube = "#version 330\nuniform samplerCube fx_s3;\nout vec4 o;\n"
                             "void main() { o = texture(fx_s3, vec3(1.0)); }\n";
    EXPECT_FALSE(fx::WithConstantSamplers(cube, {{"fx_s3", W}}).has_value());
    // With no sampler listed, nothing is checked or rewritten, so even the cube program comes back
    // unchanged.
    EXPECT_EQ(fx::WithConstantSamplers(cube, {}), cube);
}

}  // namespace
