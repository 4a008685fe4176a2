// The effect front end on sources shaped to make it work hard, each against a baseline of
// the same size that is easy for it, measured in the same run:
// - macros nested k deep that take their argument twice and throw it away, or pass it on
//   twice, against the same calls one after the other;
// - a self-referring macro passed through nested calls, against a plain one;
// - a state expression calling a helper whose text runs long after its return, against one
//   calling a helper without that text;
// - the source of one stage whose entry calls F helpers, at growing F (per helper the time
//   should stay flat);
// - parsing N declarations each followed by a function, at growing N (likewise per pair).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/d3dx9/effects/fx_parser.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"
#include "platform/d3dx9/effects/fx_stage_source.h"
#include "platform/d3dx9/effects/fx_state_expression.h"

namespace {

const char* const kDiscarding = "#define H(a, b)\n#define G(x) H(x, x)\n";
// A macro that passes its argument on twice to a name that is no macro doubles the text at
// every level of nesting.
const char* const kDoubling = "#define G(x) H(x, x)\n";

void BM_PreprocessFlatCalls(benchmark::State& state, const char* defines)
{
    std::string src = defines;
    for (int i = 0; i < state.range(0); ++i) src += "G(x)\n";
    for (auto _ : state) benchmark::DoNotOptimize(fx::Preprocess(src));
}
BENCHMARK_CAPTURE(BM_PreprocessFlatCalls, discarding, kDiscarding)->Arg(18)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PreprocessFlatCalls, doubling, kDoubling)->Arg(40)->Unit(benchmark::kMicrosecond);

// As long as the flat calls: the same source but for where the parentheses close.
void BM_PreprocessNestedCalls(benchmark::State& state, const char* defines)
{
    std::string src = defines;
    for (int i = 0; i < state.range(0); ++i) src += "G(";
    src += "x";
    for (int i = 0; i < state.range(0); ++i) src += ")";
    src.append(std::size_t(state.range(0)) * 2 - 1, '\n');
    for (auto _ : state) benchmark::DoNotOptimize(fx::Preprocess(src));
}
BENCHMARK_CAPTURE(BM_PreprocessNestedCalls, discarding, kDiscarding)->Arg(18)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PreprocessNestedCalls, doubling, kDoubling)->Arg(40)->Unit(benchmark::kMicrosecond);

// A name whose macro mentions itself, passed through k nested calls, against a name whose
// macro does not: once expanded, the self-reference must stay as it is in every body it
// passes through rather than grow again at each level.
std::string ThroughNestedCalls(const char* define, int depth)
{
    std::string src = std::string(define) + "#define I(a) a\n";
    for (int i = 0; i < depth; ++i) src += "I(";
    src += "X X X X X X X X";
    for (int i = 0; i < depth; ++i) src += ")";
    return src;
}

void BM_PreprocessPlainNameThroughCalls(benchmark::State& state)
{
    std::string src = ThroughNestedCalls("#define X Y + 1\n", static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fx::Preprocess(src));
}
BENCHMARK(BM_PreprocessPlainNameThroughCalls)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_PreprocessSelfReferenceThroughCalls(benchmark::State& state)
{
    std::string src = ThroughNestedCalls("#define X X + 1\n", static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fx::Preprocess(src));
}
BENCHMARK(BM_PreprocessSelfReferenceThroughCalls)->Arg(120)->Unit(benchmark::kMicrosecond);

// H calls G ten times; G returns at once, and holds `deadTokens` statements after that.
std::string HelperEffect(int deadTokens)
{
    std::string src = "float Level = 1;\nfloat G(float x) { return x;";
    for (int i = 0; i < deadTokens; ++i) src += " x;";
    return src + " }\nfloat H(float x) { return G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x); }\n";
}

void EvaluateHelper(benchmark::State& state, int deadTokens)
{
    fx::ParseResult parsed = fx::ParseEffect(HelperEffect(deadTokens));
    auto e = fx::StateExpression::Parse("H(H(Level))", parsed.effect, nullptr);
    if (!e) {
        state.SkipWithError("expression refused");
        return;
    }
    auto read = [](int, std::vector<float>& v) {
        v = {1};
        return true;
    };
    for (auto _ : state) benchmark::DoNotOptimize(e->Evaluate(read));
}
void BM_StateExpressionShortHelper(benchmark::State& state) { EvaluateHelper(state, 0); }
BENCHMARK(BM_StateExpressionShortHelper)->Unit(benchmark::kMicrosecond);
void BM_StateExpressionHelperWithDeadText(benchmark::State& state) { EvaluateHelper(state, 20000); }
BENCHMARK(BM_StateExpressionHelperWithDeadText)->Unit(benchmark::kMicrosecond);

void BM_StageSourceHelpers(benchmark::State& state)
{
    std::string src, calls;
    for (int i = 0; i < state.range(0); ++i) {
        src += "float h" + std::to_string(i) + "(float x) { return x; }\n";
        calls += " + h" + std::to_string(i) + "(1)";
    }
    src += "float4 PS() : COLOR { return 0" + calls + "; }\n";
    fx::ParseResult parsed = fx::ParseEffect(src);
    for (auto _ : state) benchmark::DoNotOptimize(fx::StageSource(parsed.effect, "PS"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StageSourceHelpers)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ParseDeclarationsAndFunctions(benchmark::State& state)
{
    std::string src;
    for (int i = 0; i < state.range(0); ++i) src += "int a" + std::to_string(i) + "; void h" + std::to_string(i) + "() {}\n";
    for (auto _ : state) benchmark::DoNotOptimize(fx::ParseEffect(src));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseDeclarationsAndFunctions)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
