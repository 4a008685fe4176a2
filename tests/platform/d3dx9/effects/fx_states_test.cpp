/*
 * Resolves single pass-state assignments, written after fixed declarations, to device states. Each
 * check covers kind, state number, index, value and the parameter a value follows. Resolve keeps
 * the parsed effect with its result so that a bound parameter's position can be compared with
 * FindParameter. StateValueOf is checked on its own for converting bound values, and refusals are
 * checked for both their message and their line.
 */
#include "platform/d3dx9/effects/fx_states.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char* kDeclarations =
    "bool Blend = true;\n"
    "static const int Ref = 40;\n"
    "float Bias = 0.5;\n"
    "float4 BorderCol = {1, 0, 0, 1};\n"
    "texture Tex;\n"
    "sampler S = sampler_state { Texture = <Tex>; };\n";

DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

struct Resolved {
    bool ok = false;
    fx::DeviceState state;
    std::string error;
    fx::EffectDesc effect;
};

// Resolves one pass state written after kDeclarations.
Resolved Resolve(const char* assignment)
{
    Resolved r;
    fx::ParseResult parsed = fx::ParseEffect(std::string(kDeclarations) + "technique T { pass { " + assignment + "; } }");
    if (!parsed.ok) {
        r.error = parsed.error;
        return r;
    }
    r.effect = std::move(parsed.effect);
    // Each pass built here holds one assignment, so its first state is the one under test.
    r.ok = fx::ResolveState(r.effect.techniques[0].passes[0].states[0], r.effect, false, r.state, r.error);
    return r;
}

struct StateCase {
    const char* assignment;  // one pass state
    fx::StateKind kind;
    DWORD type;
    int index;
    DWORD value;
    const char* boundTo;  // parameter the value follows, or nullptr
};

TEST(FxStates, PassStatesResolveToDeviceCalls)
{
    // Both <Blend> and (Bias) bind their parameters, while Ref is a static const and resolves to
    // 40 unbound. 0.5 * 255 = 127.5 resolves to 127. Colour states pack x, y, z, w as red, green,
    // blue and alpha, so float4(0, 0.5, 1, 0) gives 0x000080FF, and float3(0, 1, 0) takes alpha
    // 0xFF for 0xFF00FF00. Texture and sampler-block states carry only their index, and
    // WorldTransform resolves to Ignored.
    const StateCase cases[] = {
        {"SrcBlend = InvSrcAlpha", fx::StateKind::Render, D3DRS_SRCBLEND, 0, D3DBLEND_INVSRCALPHA, nullptr},
        {"BLENDOP = max", fx::StateKind::Render, D3DRS_BLENDOP, 0, D3DBLENDOP_MAX, nullptr},
        {"ColorWriteEnable = RED | GREEN | BLUE", fx::StateKind::Render, D3DRS_COLORWRITEENABLE, 0, 7, nullptr},
        {"AlphaRef = 0x80", fx::StateKind::Render, D3DRS_ALPHAREF, 0, 0x80, nullptr},
        {"AlphaRef = 0.5 * 255", fx::StateKind::Render, D3DRS_ALPHAREF, 0, 127, nullptr},
        {"AlphaRef = Ref", fx::StateKind::Render, D3DRS_ALPHAREF, 0, 40, nullptr},
        {"FogStart = 0.25", fx::StateKind::Render, D3DRS_FOGSTART, 0, FloatBits(0.25f), nullptr},
        {"AlphaBlendEnable = <Blend>", fx::StateKind::Render, D3DRS_ALPHABLENDENABLE, 0, 1, "Blend"},
        {"DepthBias = (Bias)", fx::StateKind::Render, D3DRS_DEPTHBIAS, 0, FloatBits(0.5f), "Bias"},
        {"ColorOp[1] = Modulate", fx::StateKind::Stage, D3DTSS_COLOROP, 1, D3DTOP_MODULATE, nullptr},
        {"ColorArg1[0] = Texture | Complement", fx::StateKind::Stage, D3DTSS_COLORARG1, 0, 0x12, nullptr},
        {"MinFilter[2] = Linear", fx::StateKind::Sampler, D3DSAMP_MINFILTER, 2, D3DTEXF_LINEAR, nullptr},
        {"Texture[3] = <Tex>", fx::StateKind::Texture, 0, 3, 0, nullptr},
        {"Sampler[1] = (S)", fx::StateKind::SamplerBlock, 0, 1, 0, nullptr},
        {"WorldTransform[0] = <Bias>", fx::StateKind::Ignored, 0, 0, 0, nullptr},
        {"BorderColor[0] = BorderCol", fx::StateKind::Sampler, D3DSAMP_BORDERCOLOR, 0, 0xFFFF0000, "BorderCol"},
        {"BorderColor[1] = float4(0, 0.5, 1, 0)", fx::StateKind::Sampler, D3DSAMP_BORDERCOLOR, 1, 0x000080FF, nullptr},
        {"TextureFactor = float3(0, 1, 0)", fx::StateKind::Render, D3DRS_TEXTUREFACTOR, 0, 0xFF00FF00, nullptr},
        {"TextureFactor = 0x80402010", fx::StateKind::Render, D3DRS_TEXTUREFACTOR, 0, 0x80402010, nullptr},
        {"BlendFactor = (BorderCol)", fx::StateKind::Render, D3DRS_BLENDFACTOR, 0, 0xFFFF0000, "BorderCol"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.assignment);
        Resolved r = Resolve(c.assignment);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.state.kind, c.kind);
        EXPECT_EQ(r.state.type, c.type);
        EXPECT_EQ(r.state.index, c.index);
        EXPECT_EQ(r.state.value, c.value);
        const fx::Parameter* bound = c.boundTo ? r.effect.FindParameter(c.boundTo) : nullptr;
        // The expected index is the parameter's position in effect.parameters, found by pointer
        // difference, or -1 when nothing is bound.
        EXPECT_EQ(r.state.valueParameter, bound ? static_cast<int>(bound - r.effect.parameters.data()) : -1);
    }
}

TEST(FxStates, ValuesOfBoundStatesConvertByTheStateKind)
{
    // false converts to an integer DWORD, with -1 wrapping to 0xFFFFFFFF; true passes the float's
    // bits.
    EXPECT_EQ(fx::StateValueOf(5.0f, false), 5u);
    EXPECT_EQ(fx::StateValueOf(-1.0f, false), 0xFFFFFFFFu);
    EXPECT_EQ(fx::StateValueOf(1e30f, false), 0xFFFFFF00u);  // clamped, not undefined
    EXPECT_EQ(fx::StateValueOf(0.25f, true), FloatBits(0.25f));

    // Colour states pack the whole vector, clamped and rounded; others take its first value.
    fx::DeviceState colour, plain;
    colour.colorValue = true;
    const float red[4] = {1, 0, 0, 1}, over[4] = {2, -1, 0.5f, 0.2f};
    EXPECT_EQ(fx::StateValueOf(red, 4, colour), 0xFFFF0000u);
    // over packs red 2 clamped to 0xFF, green -1 clamped to 0, blue 0.5 to 0x80 and alpha 0.2 *
    // 255 = 51 = 0x33. With a count of one, or on a state without colorValue, only the first
    // value, 2, is converted.
    EXPECT_EQ(fx::StateValueOf(over, 4, colour), 0x33FF0080u);
    EXPECT_EQ(fx::StateValueOf(over, 1, colour), 2u);
    EXPECT_EQ(fx::StateValueOf(over, 4, plain), 2u);
}

TEST(FxStates, RefusesUnknownStatesValuesAndIndices)
{
    const struct {
        const char* assignment;
        const char* error;
    } cases[] = {
        {"Frobnicate = 1", "unknown state Frobnicate"},
        {"CullMode = Sideways", "bad value 'Sideways'"},
        {"ColorOp[16] = Modulate", "index out of range"},
        {"Texture[0] = <Blend>", "names no texture"},
        {"Sampler[0] = <Tex>", "names no sampler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        Resolved r = Resolve(c.assignment);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // rfind from position 0 matches only at the start of the message.
        EXPECT_EQ(r.error.rfind("line 7:", 0), 0u) << r.error;
    }
}

}  // namespace
