#include "platform/d3dx9/effects/fx_state_expression.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const char* const kEffect =
    "float Level = 0.5;\n"
    "int Mode = 2;\n"
    "float4 Tint = {1, 0.5, 0.25, 0};\n"
    "float2 Table[3] = {1, 2, 3, 4, 5, 6};\n"
    "float4x4 M;\n"
    "static const float Base = 10;\n"
    "bool Pick(int m) { if (m == 1) return true; else if (m > 2) { return true; } return false; }\n"
    "float Accumulate(float x) { float s = x; int k = 2; s *= k; s += Base; k++; return s + k; }\n"
    "float Halve(float x) { return x / 2; }\n"
    "int Recurse(int x) { return Recurse(x); }\n";

struct ExpressionCase {
    const char* text;
    std::vector<float> expected;  // empty: the expression is refused
    bool readsParameters;
};

TEST(FxStateExpression, EvaluatesExpressionsAndFunctionsOverTheParameters)
{
    fx::ParseResult parsed = fx::ParseEffect(kEffect);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const fx::EffectDesc& fx = parsed.effect;
    auto names = [](std::string_view n) -> std::optional<float> {
        if (n == "CCW") return 3.0f;
        return std::nullopt;
    };
    const ExpressionCase cases[] = {
        {"Level * 255", {127.5f}, true},
        {"Pick(Mode)", {0}, true},
        {"Pick(Mode + 1) ? 7 : CCW", {7}, true},
        {"Accumulate(Level)", {14}, true},
        {"Tint.bgr * 4", {1, 2, 4}, true},
        {"Table[Mode].y + Table[0].x", {7}, true},
        {"(int)(Level * 3) / 2", {0}, true},
        {"7 / 2", {3}, false},
        {"Halve(7)", {3.5f}, false},
        {"saturate(float2(-1, Base)) + max(Level, 0.25)", {0.5f, 1.5f}, true},
        {"dot(Tint.xy, float2(2, 2)) + lerp(0, 10, Level)", {8}, true},
        {"Base > 5 && !(Mode == 1)", {1}, true},
        {"Base > 5 || Base < 0", {1}, false},
        {"Table[3].x", {}, false},          // out of range
        {"Recurse(1)", {}, false},          // never returns
        {"Unknown + 1", {}, false},
        {"Level +", {}, false},
        {"M", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const ExpressionCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = fx::StateExpression::Parse(c.text, fx, names);
        if (c.expected.empty()) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Initial(), c.expected);
        EXPECT_EQ(e->ReadsParameters(), c.readsParameters);
    }

    // Later evaluations read the values the reader gives.
    auto e = fx::StateExpression::Parse("Pick(Mode) ? Level : -1", fx, names);
    ASSERT_NE(e, nullptr);
    std::map<std::string, std::vector<float>> now = {{"Mode", {3}}, {"Level", {0.75f}}};
    auto read = [&](int index, std::vector<float>& values) {
        values = now[fx.parameters[static_cast<std::size_t>(index)].name];
        return !values.empty();
    };
    EXPECT_EQ(e->Evaluate(read), std::vector<float>{0.75f});
    now["Mode"] = {0};
    EXPECT_EQ(e->Evaluate(read), std::vector<float>{-1});
}

}  // namespace
