/*
 * Parses small effects and checks StateExpression against hand-worked values for parameter reads,
 * swizzles, indexing, integer and float arithmetic, built-ins, overloads, and user functions with
 * locals and branches. Parse returns nullptr for a refused expression. Otherwise Initial gives the
 * value computed from the declared parameter values, and ReadsParameters says whether any
 * parameter is read. Evaluate recomputes through a reader that fills a parameter's values by its
 * index, optionally spending steps from a budget passed by reference, which Parse can also draw
 * on.
 */
#include "platform/d3dx9/effects/fx_state_expression.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The last Twice repeats the two-argument arity with another body, so a case can show which
// overload of equal arity is used; Recurse only calls itself.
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
    "int Recurse(int x) { return Recurse(x); }\n"
    "float Twice(float x) { return 2 * x; }\n"
    "float Twice(float x, float y) { return 2 * (x + y); }\n"
    "float Twice(float x, float y) { return -1; }\n";

struct ExpressionCase {
    const char* text;
    std::vector<float> expected;  // empty: the expression is refused
    // Base is a static const and does not count as a parameter, so "Base > 5 || Base < 0" expects
    // false here.
    bool readsParameters;
};

TEST(FxStateExpression, EvaluatesExpressionsAndFunctionsOverTheParameters)
{
    fx::ParseResult parsed = fx::ParseEffect(kEffect);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const fx::EffectDesc& fx = parsed.effect;
    // Resolves names the effect does not declare: only CCW, as 3, so "Unknown + 1" is refused.
    auto names = [](std::string_view n) -> std::optional<float> {
        if (n == "CCW") return 3.0f;
        return std::nullopt;
    };
    // Worked values: Accumulate(0.5) doubles to 1, adds Base for 11, and returns 11 + 3 once k++
    // makes k 3, giving 14. Table[2].y is 6 and Table[0].x is 1, giving 7. (int)1.5 is 1, and 1 /
    // 2 divides as integers to 0, while Halve's float x keeps 3.5. Twice(1) + Twice(1, 2) * 10 is
    // 2 + 6 * 10 = 62.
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
        {"Twice(1) + Twice(1, 2) * 10", {62}, false},  // by arity; the first of equal arity
        {"Twice(1, 2, 3)", {}, false},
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
        // The refused cases are a three-argument Twice that has no overload, index 3 past Table's
        // three elements, a call that never returns, an unknown name and a dangling operator.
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
    // The index is into fx.parameters. A name missing from now reads as an empty vector through
    // operator[], and returning false then reports the read as failed.
    auto read = [&](int index, std::vector<float>& values) {
        values = now[fx.parameters[static_cast<std::size_t>(index)].name];
        return !values.empty();
    };
    // Mode 3 makes Pick true, so Level's 0.75 is chosen; Mode 0 makes it false, giving -1.
    EXPECT_EQ(e->Evaluate(read), std::vector<float>{0.75f});
    now["Mode"] = {0};
    EXPECT_EQ(e->Evaluate(read), std::vector<float>{-1});
}

// A helper that calls another ten times, three levels deep: about a thousand calls.
const char* const kHeavy =
    "float Level = 1;\n"
    "float F0(float x) { return x; }\n"
    "float F1(float x) { return F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x); }\n"
    "float F2(float x) { return F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x); }\n"
    "float F3(float x) { return F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x); }\n";

TEST(FxStateExpression, EvaluationsSharingABudgetStopWhenItRunsOut)
{
    fx::ParseResult parsed = fx::ParseEffect(kHeavy);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const fx::EffectDesc& fx = parsed.effect;
    auto e = fx::StateExpression::Parse("F3(Level)", fx, nullptr);
    ASSERT_NE(e, nullptr);
    // F3 sums ten F2, each ten F1, each ten F0: 1000 copies of x, so 1000 at Level 1 and 2000 when
    // the reader gives 2.
    EXPECT_EQ(e->Initial(), std::vector<float>{1000});
    auto read = [](int, std::vector<float>& values) {
        values = {2};
        return true;
    };
    long steps = fx::StateExpression::kStepBudget;
    ASSERT_EQ(e->Evaluate(read, steps), std::vector<float>{2000});
    // Evaluate lowers steps by what it spent, so the difference is one evaluation's cost.
    const long cost = fx::StateExpression::kStepBudget - steps;
    ASSERT_GT(cost, 1000);

    // Budgets are set against that cost: cost * 3 / 2 pays for one evaluation and leaves cost / 2,
    // too little for a second. A failed evaluation yields an empty optional and must not leave the
    // budget below zero.
    const struct {
        const char* name;
        long budget;
        int evaluations;
        int succeeding;
    } cases[] = {
        {"exactly enough", cost, 1, 1},
        {"one step short", cost - 1, 1, 0},
        {"room for one of two", cost * 3 / 2, 2, 1},
        {"room for both", cost * 2, 2, 2},
        {"nothing left", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long left = c.budget;
        int succeeded = 0;
        for (int i = 0; i < c.evaluations; ++i) {
            auto v = e->Evaluate(read, left);
            if (v) {
                EXPECT_EQ(*v, std::vector<float>{2000});
                ++succeeded;
            }
        }
        EXPECT_EQ(succeeded, c.succeeding);
        EXPECT_GE(left, 0);
    }

    // The check when the expression is read draws on a budget the caller shares.
    long shared = cost * 3 / 2;
    // Both parses share these functions and the budget. The first parse's check spends from
    // shared, leaving too little for the identical second parse, which is refused.
    auto functions = std::make_shared<const fx::EffectFunctions>(fx);
    EXPECT_NE(fx::StateExpression::Parse("F3(Level)", fx, nullptr, functions, &shared), nullptr);
    EXPECT_EQ(fx::StateExpression::Parse("F3(Level)", fx, nullptr, functions, &shared), nullptr);
}

// Text after a return is never run, so its length must not cost anything per call.
TEST(FxStateExpression, AFunctionsUnreachedTextDoesNotCountAgainstItsCalls)
{
    // G returns before 20000 more statements, and H calls G ten times. So H(H(3)) = H(30) = 300
    // over twenty calls of G, which must together cost under 1000 steps.
    std::string src = "float Level = 1;\nfloat G(float x) { return x;";
    for (int i = 0; i < 20000; ++i) src += " x;";
    src += " }\nfloat H(float x) { return G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x); }\n";
    fx::ParseResult parsed = fx::ParseEffect(src);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::string text = "H(H(Level))";
    auto e = fx::StateExpression::Parse(text, parsed.effect, nullptr);
    ASSERT_NE(e, nullptr);
    long steps = fx::StateExpression::kStepBudget;
    auto read = [](int, std::vector<float>& values) {
        values = {3};
        return true;
    };
    EXPECT_EQ(e->Evaluate(read, steps), std::vector<float>{300});
    EXPECT_GT(steps, fx::StateExpression::kStepBudget - 1000);
}

}  // namespace
