/*
 * Interprets the small HLSL expressions an effect uses as state values. It handles literals,
 * operators, casts, swizzles, indexing, constructors, a set of intrinsics, and calls into the
 * effect's own functions (locals, if/else, assignments and return). EffectFunctions lexes each
 * function once and records where its body opens and the shape of each parameter.
 * StateExpression::Parse lexes the text and evaluates it once against the parameters' initial
 * values, rejecting anything the interpreter cannot run and noting whether a non-static parameter
 * is read. Evaluate reruns the same tokens with a caller-supplied Reader. A step counter shared by
 * reference and fixed depth limits bound each run.
 */
#include "platform/d3dx9/effects/fx_state_expression.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/d3dx9/effects/fx_lexer.h"

namespace fx {
namespace {

// Budgets that keep a hostile source from recursing or looping the evaluator.
constexpr int kMaxCallDepth = 16;
// Limits the depth argument threaded through Expression, Unary and Statement, so deeply nested
// parentheses or statements fail instead of exhausting the stack.
constexpr int kMaxExpressionNesting = 64;
// Parse's initial-value reader refuses any parameter with more components than this, which fails
// the whole Parse.
constexpr std::size_t kMaxComponents = 1024;

// A flat list of components for scalars, vectors, matrices and arrays alike. Combine uses integer
// to choose integer division and modulo. stride is how many components one [index] selects: a
// float4x4 has stride 4, so m[2] yields components 8 to 11.
struct Value {
    std::vector<float> v;
    bool integer = false;
    int stride = 1;  // values per [index] step: an array's element, a matrix's row
};

// Component count and integer-ness of a numeric type name (float3, int, half4x4 ...).
bool TypeShape(std::string_view t, int& components, bool& integer)
{
    // Matching is by prefix and stops at the first base that matches, so a name such as "floating"
    // returns false without trying the later bases. Example: "half4x4" leaves rest "4x4", which
    // gives 4*4 = 16 components; "float5" and "int2x" are rejected.
    static constexpr std::pair<std::string_view, bool> kBases[] = {{"min16float", false}, {"double", false}, {"float", false},
                                                                   {"dword", true},       {"half", false},   {"uint", true},
                                                                   {"bool", true},        {"int", true}};
    for (const auto& [base, isInt] : kBases) {
        if (t.substr(0, base.size()) != base) continue;
        std::string_view rest = t.substr(base.size());
        auto dim = [](char c) { return c >= '1' && c <= '4'; };
        integer = isInt;
        if (rest.empty()) components = 1;
        else if (rest.size() == 1 && dim(rest[0])) components = rest[0] - '0';
        else if (rest.size() == 3 && dim(rest[0]) && rest[1] == 'x' && dim(rest[2])) components = (rest[0] - '0') * (rest[2] - '0');
        else return false;
        return true;
    }
    return false;
}

// The integer of an integer operation; values no 64-bit integer holds saturate, NaN is 0.
long long ToInteger(float f)
{
    if (std::isnan(f)) return 0;
    // The bound ±9.2e18 lies just inside the range of long long (about ±9.22e18), so the cast
    // stays defined; 1e30 becomes 9.2e18.
    return static_cast<long long>(std::clamp(static_cast<double>(f), -9.2e18, 9.2e18));
}

// Converts v to `components` values (a scalar spreads, a longer value is cut).
Value Convert(Value v, int components, bool integer)
{
    if (v.v.empty()) return v;
    // Example: a scalar 2 converted to float3 becomes {2,2,2}, and a float4 converted to float2
    // keeps its first two. A value shorter than the target that is not a scalar stays short. An
    // empty value is returned untouched, flags included.
    if (v.v.size() == 1 && components > 1) v.v.assign(static_cast<std::size_t>(components), v.v[0]);
    if (static_cast<int>(v.v.size()) > components) v.v.resize(static_cast<std::size_t>(components));
    // Integer targets truncate toward zero, so -1.7 becomes -1.
    if (integer)
        for (float& f : v.v) f = std::trunc(f);
    v.integer = integer;
    v.stride = 1;
    return v;
}

// A recursive-descent interpreter that evaluates as it parses, with no syntax tree. Each Run gets
// a fresh scope, and readsParameters accumulates across every parameter read during the run,
// including reads inside called functions.
class Evaluator {
public:
    Evaluator(const EffectDesc& fx, const EffectFunctions& functions, const StateExpression::Reader& read,
              const StateExpression::Names& names, long& stepsLeft)
        : fx_(fx), functions_(functions), read_(read), names_(names), stepsLeft_(stepsLeft)
    {
    }

    bool readsParameters = false;

    // Accepts exactly one expression with an optional trailing ';'. Leftover tokens or an empty
    // result fail, and out is written only on success.
    bool Run(const std::vector<Token>& toks, std::vector<float>& out)
    {
        Scope scope;
        Cursor c{toks, 0};
        Value v;
        if (!Expression(c, scope, v, 0)) return false;
        if (c.Is(";")) ++c.pos;
        if (c.toks[c.pos].kind != TokenKind::End || v.v.empty()) return false;
        out = std::move(v.v);
        return true;
    }

private:
    using Scope = std::map<std::string, Value, std::less<>>;

    struct Cursor {
        const std::vector<Token>& toks;
        std::size_t pos;
        // Lookahead clamps to the last token, so Tok(2) near the end of a non-empty list repeats
        // that token rather than reading past the vector.
        const Token& Tok(std::size_t k = 0) const { return toks[std::min(pos + k, toks.size() - 1)]; }
        bool Is(std::string_view s) const { return Tok().Is(s); }
        bool Accept(std::string_view s)
        {
            if (!Is(s)) return false;
            ++pos;
            return true;
        }
    };

    const EffectDesc& fx_;
    const EffectFunctions& functions_;
    const StateExpression::Reader& read_;
    const StateExpression::Names& names_;
    // Every call to Expression, Unary, Statement and Invoke spends one step, and a step-out fails
    // the evaluation. The counter belongs to the caller, so several evaluations can draw on one
    // budget.
    long& stepsLeft_;
    // Counts nested Invoke calls, so recursion between effect functions stops at kMaxCallDepth.
    int callDepth_ = 0;

    bool Step()
    {
        if (stepsLeft_ <= 0) return false;
        --stepsLeft_;
        return true;
    }

    // ---- expressions

    bool Expression(Cursor& c, Scope& s, Value& out, int depth)
    {
        // Both branches of ?: are evaluated, so a failure in the branch not chosen still fails the
        // expression. The branch is chosen by the condition's first component, and an empty
        // condition picks the first branch. Because each branch is a full Expression, a ? b : c ?
        // d : e groups to the right.
        if (depth > kMaxExpressionNesting || !Step()) return false;
        if (!Binary(c, s, out, 0, depth)) return false;
        if (!c.Accept("?")) return true;
        Value a, b;
        if (!Expression(c, s, a, depth + 1) || !c.Accept(":") || !Expression(c, s, b, depth + 1)) return false;
        out = out.v.empty() || out.v[0] != 0.0f ? std::move(a) : std::move(b);
        return true;
    }

    // A higher number binds tighter. 0 means "not a binary operator" and ends Binary's loop, for
    // example at ')', ',', '?' or ';'.
    static int Precedence(const Token& t)
    {
        static const std::pair<std::string_view, int> kOps[] = {{"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},
                                                                {"==", 6}, {"!=", 6}, {"<", 7},  {">", 7},  {"<=", 7},
                                                                {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},  {"-", 9},
                                                                {"*", 10}, {"/", 10}, {"%", 10}};
        if (t.kind != TokenKind::Punct) return 0;
        for (const auto& [op, prec] : kOps)
            if (t.text == op) return prec;
        return 0;
    }

    // Precedence climbing. The right operand is parsed with minPrec = prec, so an operator of
    // equal precedence is left for this loop, which makes operators left-associative. Example: in
    // 8 - 3 - 2 the right operand of the first '-' stops at the second '-', giving 5 and then 3.
    // In 1 + 2 * 3, '*' (10) beats the '+' level (9) inside the right operand, giving 1 + 6 = 7.
    bool Binary(Cursor& c, Scope& s, Value& out, int minPrec, int depth)
    {
        if (!Unary(c, s, out, depth + 1)) return false;
        for (;;) {
            int prec = Precedence(c.Tok());
            if (prec == 0 || prec <= minPrec) return true;
            std::string op(c.Tok().text);
            ++c.pos;
            Value rhs;
            if (!Binary(c, s, rhs, prec, depth + 1) || !Combine(out, rhs, op)) return false;
        }
    }

    static bool Combine(Value& a, const Value& b, const std::string& op)
    {
        if (a.v.empty() || b.v.empty()) return false;
        // A scalar pairs with every component of the other operand; otherwise the shorter length
        // wins. float3(1,2,3) + 1 gives {2,3,4}, and a float4 times a float2 gives two components.
        std::size_t n = a.v.size() == 1 ? b.v.size() : b.v.size() == 1 ? a.v.size() : std::min(a.v.size(), b.v.size());
        // Division and modulo are integer only when both sides are integer: 7 / 2 gives 3, but 7.0
        // / 2 gives 3.5. Integer division or modulo by zero yields 0.
        bool integer = a.integer && b.integer;
        bool logical = op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=" || op == "&&" || op == "||";
        std::vector<float> r(n);
        for (std::size_t i = 0; i < n; ++i) {
            float x = a.v[a.v.size() == 1 ? 0 : i], y = b.v[b.v.size() == 1 ? 0 : i];
            long long ix = ToInteger(x), iy = ToInteger(y);
            float z = 0;
            if (op == "+") z = x + y;
            else if (op == "-") z = x - y;
            else if (op == "*") z = x * y;
            else if (op == "/") z = integer ? (iy == 0 ? 0.0f : static_cast<float>(ix / iy)) : x / y;
            else if (op == "%") z = integer ? (iy == 0 ? 0.0f : static_cast<float>(ix % iy)) : std::fmod(x, y);
            else if (op == "==") z = x == y;
            else if (op == "!=") z = x != y;
            else if (op == "<") z = x < y;
            else if (op == ">") z = x > y;
            else if (op == "<=") z = x <= y;
            else if (op == ">=") z = x >= y;
            else if (op == "&&") z = x != 0 && y != 0;
            else if (op == "||") z = x != 0 || y != 0;
            else if (op == "&") z = static_cast<float>(ix & iy);
            else if (op == "|") z = static_cast<float>(ix | iy);
            else if (op == "^") z = static_cast<float>(ix ^ iy);
            else if (op == "<<") z = static_cast<float>(static_cast<unsigned long long>(ix) << (iy & 31));
            else if (op == ">>") z = static_cast<float>(ix >> (iy & 31));
            else return false;
            r[i] = z;
        }
        a.v = std::move(r);
        // Comparisons and && / || give 0 or 1 and are always flagged integer. Bitwise operators
        // work on ToInteger of both sides but keep the float flag unless both sides were integer.
        a.integer = integer || logical;
        a.stride = 1;
        return true;
    }

    bool Unary(Cursor& c, Scope& s, Value& out, int depth)
    {
        if (depth > kMaxExpressionNesting || !Step()) return false;
        // The operand is parsed by a recursive Unary, so postfix forms bind tighter: -v.x negates
        // the swizzled component. '!' gives 1 for zero and 0 otherwise, '~' complements the
        // truncated integer, and '+' changes nothing.
        if (c.Accept("-") || c.Accept("+") || c.Accept("!") || c.Accept("~")) {
            std::string_view op = c.toks[c.pos - 1].text;
            if (!Unary(c, s, out, depth + 1) || out.v.empty()) return false;
            for (float& f : out.v) f = op == "-" ? -f : op == "!" ? static_cast<float>(f == 0) : op == "~" ? static_cast<float>(~ToInteger(f)) : f;
            if (op == "!") out.integer = true;
            return true;
        }
        // A cast: (float) x, (int3) v.
        int components = 0;
        bool integer = false;
        // A cast is recognised only as '(' type-name ')'. Anything else in parentheses, such as
        // (x) or (a + b), is left to Primary as a grouped expression. Example: (int)2.7 gives 2,
        // and (float3)1 gives {1,1,1}.
        if (c.Is("(") && c.Tok(1).kind == TokenKind::Identifier && c.Tok(2).Is(")") && TypeShape(c.Tok(1).text, components, integer)) {
            c.pos += 3;
            if (!Unary(c, s, out, depth + 1)) return false;
            out = Convert(std::move(out), components, integer);
            return true;
        }
        return Postfix(c, s, out, depth + 1);
    }

    bool Postfix(Cursor& c, Scope& s, Value& out, int depth)
    {
        if (!Primary(c, s, out, depth)) return false;
        for (;;) {
            if (c.Accept(".")) {
                const Token& sw = c.Tok();
                // A swizzle has at most four letters. Each letter maps to its position in xyzw or
                // rgba.
                if (sw.kind != TokenKind::Identifier || sw.text.size() > 4) return false;
                ++c.pos;
                std::vector<float> r;
                static constexpr std::string_view kXyzw = "xyzw", kRgba = "rgba";
                for (char ch : sw.text) {
                    std::size_t i = kXyzw.find(ch);
                    if (i == std::string_view::npos) i = kRgba.find(ch);
                    if (i == std::string_view::npos) return false;
                    // A scalar accepts any swizzle letter and repeats its value, so s.xxx gives
                    // three copies. For a longer value, a letter past its length fails, for
                    // example .w on a float3.
                    if (out.v.size() == 1) i = 0;
                    if (i >= out.v.size()) return false;
                    r.push_back(out.v[i]);
                }
                out.v = std::move(r);
                out.stride = 1;
            } else if (c.Accept("[")) {
                Value index;
                if (!Expression(c, s, index, depth + 1) || index.v.empty() || !c.Accept("]")) return false;
                std::size_t stride = static_cast<std::size_t>(std::max(1, out.stride));
                // Written as !(index >= 0) so that a NaN index also fails. The index is truncated,
                // so 1.7 selects element 1. The bound is the element count: 16 components with
                // stride 4 allow indexes 0 to 3.
                if (!(index.v[0] >= 0) || index.v[0] >= static_cast<float>(out.v.size() / stride)) return false;
                std::size_t at = static_cast<std::size_t>(index.v[0]) * stride;
                if (at + stride > out.v.size()) return false;
                out.v = std::vector<float>(out.v.begin() + static_cast<std::ptrdiff_t>(at), out.v.begin() + static_cast<std::ptrdiff_t>(at + stride));
                // An array of matrices steps by rows next.
                out.stride = 1;
            } else {
                return true;
            }
        }
    }

    bool Arguments(Cursor& c, Scope& s, std::vector<Value>& args, int depth)
    {
        // An empty list "()" is accepted. Each argument is a full Expression, so it may contain
        // ?:.
        if (!c.Accept("(")) return false;
        if (c.Accept(")")) return true;
        do {
            Value v;
            if (!Expression(c, s, v, depth + 1)) return false;
            args.push_back(std::move(v));
        } while (c.Accept(","));
        return c.Accept(")");
    }

    bool Primary(Cursor& c, Scope& s, Value& out, int depth)
    {
        const Token& t = c.Tok();
        // Hex literals are parsed by strtoull in base 16, which also accepts the 0x prefix, so
        // 0x10 gives 16. Suffixes are stripped only from decimal literals, so a suffixed hex
        // literal such as 0x10u leaves unparsed text and fails. A decimal literal is a float when
        // it has '.', an exponent or an f/h suffix: "10" is integer, while "1e3" and "2f" are
        // floats.
        if (t.kind == TokenKind::Number) {
            ++c.pos;
            std::string text(t.text);
            bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
            bool isFloat = !hex && text.find_first_of(".eEfFhH") != std::string::npos;
            while (!hex && !text.empty() && std::strchr("fFhHlLuU", text.back())) text.pop_back();
            char* end = nullptr;
            double d = hex ? static_cast<double>(std::strtoull(text.c_str(), &end, 16)) : std::strtod(text.c_str(), &end);
            if (end != text.c_str() + text.size()) return false;
            out = Value{{static_cast<float>(d)}, !isFloat, 1};
            return true;
        }
        // Lookup order for an identifier is: call if '(' follows, then true/false, then function
        // locals, then numeric effect parameters, then the names_ callback. A local therefore
        // hides a parameter of the same name.
        if (c.Accept("(")) return Expression(c, s, out, depth + 1) && c.Accept(")");
        if (t.kind != TokenKind::Identifier) return false;
        std::string_view name = t.text;
        ++c.pos;
        if (c.Is("(")) {
            std::vector<Value> args;
            if (!Arguments(c, s, args, depth)) return false;
            return Call(name, args, out, depth);
        }
        if (name == "true" || name == "false") {
            out = Value{{name == "true" ? 1.0f : 0.0f}, true, 1};
            return true;
        }
        if (auto local = s.find(name); local != s.end()) {
            out = local->second;
            return true;
        }
        if (const Parameter* p = fx_.FindParameter(name); p && p->cls == ParamClass::Numeric) {
            std::vector<float> values;
            // The reader receives the parameter's position in fx_.parameters. A read that fails or
            // returns no values fails the expression.
            if (!read_(static_cast<int>(p - fx_.parameters.data()), values) || values.empty()) return false;
            readsParameters = readsParameters || !p->isStatic;
            // Arrays step by whole elements and single matrices by rows. Example: float4x4 a[2]
            // gets stride 16, float3x4 gets stride 4, and vectors and scalars get 1.
            int stride = p->arraySize > 0 ? p->rows * p->cols : p->rows > 1 ? p->cols : 1;
            out = Value{std::move(values), p->base != BaseType::Float, stride};
            return true;
        }
        // Values from the names_ callback are always flagged integer.
        if (std::optional<float> named = names_ ? names_(name) : std::nullopt) {
            out = Value{{*named}, true, 1};
            return true;
        }
        return false;
    }

    // ---- calls: constructors, intrinsics, functions of the effect

    bool Call(std::string_view name, std::vector<Value>& args, Value& out, int depth)
    {
        int components = 0;
        bool integer = false;
        // A constructor flattens all of its arguments, and the total must be exactly the type's
        // size or a single value that spreads. float4(v3, 1) with a float3 v3 works, float3(5)
        // gives {5,5,5}, and float3(1,2) fails.
        if (TypeShape(name, components, integer)) {
            Value all;
            for (const Value& a : args) all.v.insert(all.v.end(), a.v.begin(), a.v.end());
            if (all.v.size() != 1 && static_cast<int>(all.v.size()) != components) return false;
            out = Convert(std::move(all), components, integer);
            return true;
        }
        if (Intrinsic(name, args, out)) return true;
        // Intrinsic names are matched before effect functions, so an effect function named like an
        // intrinsic is never called here. Effect functions are matched by name and argument count.
        const EffectFunctions::Entry* f = functions_.Find(name, args.size());
        return f && Invoke(*f, args, out, depth);
    }

    static bool Intrinsic(std::string_view name, std::vector<Value>& a, Value& out)
    {
        using Unary = float (*)(float);
        static const std::pair<std::string_view, Unary> kUnary[] = {
            {"abs", [](float x) { return std::fabs(x); }},     {"ceil", [](float x) { return std::ceil(x); }},
            {"floor", [](float x) { return std::floor(x); }}, {"frac", [](float x) { return x - std::floor(x); }},
            {"round", [](float x) { return std::nearbyint(x); }}, {"trunc", [](float x) { return std::trunc(x); }},
            {"sqrt", [](float x) { return std::sqrt(x); }},   {"rsqrt", [](float x) { return 1.0f / std::sqrt(x); }},
            {"exp", [](float x) { return std::exp(x); }},     {"exp2", [](float x) { return std::exp2(x); }},
            {"log", [](float x) { return std::log(x); }},     {"log2", [](float x) { return std::log2(x); }},
            {"sin", [](float x) { return std::sin(x); }},     {"cos", [](float x) { return std::cos(x); }},
            {"tan", [](float x) { return std::tan(x); }},     {"saturate", [](float x) { return std::clamp(x, 0.0f, 1.0f); }},
            {"sign", [](float x) { return static_cast<float>((x > 0) - (x < 0)); }}};
        for (const auto& [n, fn] : kUnary) {
            if (name != n) continue;
            // Each table function is applied to every component. The result keeps the argument's
            // integer flag except after sqrt and rsqrt.
            if (a.size() != 1 || a[0].v.empty()) return false;
            out = a[0];
            for (float& f : out.v) f = fn(f);
            out.integer = out.integer && name != "sqrt" && name != "rsqrt";
            return true;
        }
        // n is the longest argument's length. Scalars broadcast, and shorter vectors repeat their
        // last component. Example: max(float3(1,5,2), 3) gives {3,5,3}. The result is integer only
        // if every argument is.
        auto lanes = [&](std::size_t count, auto fn) {
            if (a.size() != count) return false;
            std::size_t n = 1;
            for (const Value& v : a) {
                if (v.v.empty()) return false;
                n = std::max(n, v.v.size());
            }
            out = Value{std::vector<float>(n), std::all_of(a.begin(), a.end(), [](const Value& v) { return v.integer; }), 1};
            for (std::size_t i = 0; i < n; ++i) {
                auto at = [&](std::size_t k) { return a[k].v[a[k].v.size() == 1 ? 0 : std::min(i, a[k].v.size() - 1)]; };
                out.v[i] = fn(at);
            }
            return true;
        };
        if (name == "min") return lanes(2, [](auto at) { return std::min(at(0), at(1)); });
        if (name == "max") return lanes(2, [](auto at) { return std::max(at(0), at(1)); });
        if (name == "pow") return lanes(2, [](auto at) { return std::pow(at(0), at(1)); });
        if (name == "fmod") return lanes(2, [](auto at) { return std::fmod(at(0), at(1)); });
        // step(edge, x) gives 1 where x >= edge; clamp is min(max(x, lo), hi); lerp is a + (b - a)
        // * t.
        if (name == "step") return lanes(2, [](auto at) { return at(1) >= at(0) ? 1.0f : 0.0f; });
        if (name == "clamp") return lanes(3, [](auto at) { return std::min(std::max(at(0), at(1)), at(2)); });
        if (name == "lerp") return lanes(3, [](auto at) { return at(0) + (at(1) - at(0)) * at(2); });
        // These reduce the first argument to one value. For dot, the second argument must be at
        // least as long as the first. length(float2(3,4)) is sqrt(9 + 16) = 5. any and all give 0
        // or 1 flagged integer.
        if (name == "dot" || name == "length" || name == "any" || name == "all") {
            if (a.empty() || a.size() > 2 || a[0].v.empty()) return false;
            float r = name == "all" ? 1.0f : 0.0f;
            for (std::size_t i = 0; i < a[0].v.size(); ++i) {
                float x = a[0].v[i];
                if (name == "dot") {
                    if (a.size() != 2 || i >= a[1].v.size()) return false;
                    r += x * a[1].v[i];
                } else if (name == "length") {
                    r += x * x;
                } else if (name == "any") {
                    r = r != 0 || x != 0;
                } else {
                    r = r != 0 && x != 0;
                }
            }
            out = Value{{name == "length" ? std::sqrt(r) : r}, name == "any" || name == "all", 1};
            return true;
        }
        return false;
    }

    bool Invoke(const EffectFunctions::Entry& f, std::vector<Value>& args, Value& out, int depth)
    {
        // Body statements see only the function's parameters, not the caller's locals. Find
        // matched the argument count to the declared parameter count, so args and f.params line up
        // one to one.
        if (callDepth_ >= kMaxCallDepth || !f.callable || !Step()) return false;
        Cursor c{f.tokens, f.body};
        Scope scope;
        for (std::size_t i = 0; i < f.params.size(); ++i)
            scope[f.function->params[i].name] = Convert(args[i], f.params[i].first, f.params[i].second);
        ++callDepth_;
        bool returned = false;
        bool ok = Block(c, scope, out, returned, depth + 1);
        --callDepth_;
        // The body must execute a return. A function that runs off its closing brace fails, so
        // functions without a return value cannot be evaluated.
        if (!ok || !returned) return false;
        int components = 0;
        bool integer = false;
        // The returned value is shaped to the declared return type when that type is numeric;
        // otherwise it is passed through unchanged.
        if (TypeShape(f.function->returnType, components, integer)) out = Convert(std::move(out), components, integer);
        return true;
    }

    // ---- statements of a function body

    bool Block(Cursor& c, Scope& s, Value& result, bool& returned, int depth)
    {
        // On a return, Block stops at once and leaves the remaining tokens unread. Every enclosing
        // Block and Statement also stops, so the unread text is never checked. Reaching End before
        // '}' fails.
        if (!c.Accept("{")) return false;
        while (!c.Is("}")) {
            if (c.Tok().kind == TokenKind::End || !Statement(c, s, result, returned, depth + 1)) return false;
            if (returned) return true;
        }
        ++c.pos;
        return true;
    }

    // Moves past one statement without running it.
    static bool Skip(Cursor& c)
    {
        int depth = 0;
        // For if, the parenthesised condition is skipped by counting parens, then the branch, then
        // any else branch, each of which may itself be an if. Skipping is purely by token
        // structure, so a branch not taken may hold statements the interpreter could not run.
        if (c.Accept("if")) {
            if (!c.Is("(")) return false;
            do {
                if (c.Is("(")) ++depth;
                if (c.Is(")")) --depth;
                ++c.pos;
            } while (depth > 0 && c.Tok().kind != TokenKind::End);
            if (!Skip(c)) return false;
            return !c.Accept("else") || Skip(c);
        }
        // Anything other than if ends at a ';' outside braces or at the '}' that closes a block
        // opened here.
        while (c.Tok().kind != TokenKind::End) {
            if (c.Is("{")) ++depth;
            if (c.Is("}") && --depth == 0) {
                ++c.pos;
                return true;
            }
            if (c.Is(";") && depth == 0) {
                ++c.pos;
                return true;
            }
            ++c.pos;
        }
        return false;
    }

    bool Statement(Cursor& c, Scope& s, Value& result, bool& returned, int depth)
    {
        if (depth > kMaxExpressionNesting || !Step()) return false;
        // The statement forms handled are: block, empty ';', return, if/else, numeric
        // declarations, assignment or ++/-- on an existing local, and an expression statement.
        // Loops and other forms fail.
        if (c.Is("{")) return Block(c, s, result, returned, depth);
        if (c.Accept(";")) return true;
        if (c.Accept("return")) return Expression(c, s, result, depth) && c.Accept(";") && (returned = true);
        if (c.Accept("if")) {
            Value cond;
            if (!c.Accept("(") || !Expression(c, s, cond, depth) || !c.Accept(")") || cond.v.empty()) return false;
            // The branch is chosen by the condition's first component. If a return runs inside the
            // taken branch, any else is left unread because the enclosing Block stops.
            bool taken = cond.v[0] != 0;
            if (taken) {
                if (!Statement(c, s, result, returned, depth + 1)) return false;
                if (returned) return true;
            } else if (!Skip(c)) {
                return false;
            }
            if (!c.Accept("else")) return true;
            return taken ? Skip(c) : Statement(c, s, result, returned, depth + 1);
        }
        while (c.Is("const") || c.Is("static")) ++c.pos;
        int components = 0;
        bool integer = false;
        // A declaration is a numeric type followed by an identifier; const and static before it
        // are dropped. Several names may share one type, separated by commas. Each starts as zeros
        // of its type, and an initialiser is shaped to the type, so "float3 c = 1;" gives {1,1,1}.
        // Declaring a name again replaces its value.
        if (c.Tok().kind == TokenKind::Identifier && TypeShape(c.Tok().text, components, integer) &&
            c.Tok(1).kind == TokenKind::Identifier) {
            ++c.pos;
            do {
                std::string name(c.Tok().text);
                if (c.Tok().kind != TokenKind::Identifier) return false;
                ++c.pos;
                Value v{std::vector<float>(static_cast<std::size_t>(components), 0.0f), integer, 1};
                if (c.Accept("=") && !Expression(c, s, v, depth)) return false;
                s[name] = Convert(std::move(v), components, integer);
            } while (c.Accept(","));
            return c.Accept(";");
        }
        // name (= | op=) expression ;  name++ ;  expression ;
        if (c.Tok().kind == TokenKind::Identifier && s.count(c.Tok().text)) {
            Value& target = s.find(c.Tok().text)->second;
            const Token& op = c.Tok(1);
            if (op.Is("++") || op.Is("--")) {
                // ++ and -- change every component by one.
                for (float& f : target.v) f += op.Is("++") ? 1.0f : -1.0f;
                c.pos += 2;
                return c.Accept(";");
            }
            static constexpr std::string_view kAssign[] = {"=", "+=", "-=", "*=", "/="};
            // The Punct check rules out an identifier token whose text equals an operator.
            if (std::find(std::begin(kAssign), std::end(kAssign), op.text) != std::end(kAssign) && op.kind == TokenKind::Punct) {
                std::string name(c.Tok().text), how(op.text);
                c.pos += 2;
                Value v;
                if (!Expression(c, s, v, depth) || !c.Accept(";")) return false;
                Value& t = s.find(name)->second;
                int n = static_cast<int>(t.v.size());
                bool isInt = t.integer;
                if (how != "=") {
                    Value combined = t;
                    // a op= b runs Combine with the operator's first character. The result is
                    // shaped back to the target's size and integer flag: with int i = 7, i /= 2
                    // leaves 3.
                    if (!Combine(combined, v, how.substr(0, 1))) return false;
                    v = std::move(combined);
                }
                t = Convert(std::move(v), n, isInt);
                return true;
            }
        }
        Value ignored;
        // An expression statement only spends steps or fails, because expressions here never
        // change the scope.
        return Expression(c, s, ignored, depth) && c.Accept(";");
    }
};

}  // namespace

// entries_ is index-parallel to fx.functions, and byName_ maps each name to those indices. A
// function whose source range lies outside fx.hlsl gets no tokens and is not marked callable.
EffectFunctions::EffectFunctions(const EffectDesc& fx)
{
    entries_.resize(fx.functions.size());
    for (std::size_t k = 0; k < fx.functions.size(); ++k) {
        const Function& f = fx.functions[k];
        Entry& e = entries_[k];
        e.function = &f;
        byName_.emplace(f.name, k);
        if (f.end <= f.begin || f.end > fx.hlsl.size()) continue;
        e.tokens = Lex(std::string_view(fx.hlsl).substr(f.begin, f.end - f.begin));
        // The body opens at the first '{' after the parameter list.
        int paren = 0;
        std::size_t at = 0;
        while (e.tokens[at].kind != TokenKind::End && !(paren == 0 && e.tokens[at].Is("{"))) {
            if (e.tokens[at].Is("(")) ++paren;
            if (e.tokens[at].Is(")")) --paren;
            ++at;
        }
        if (!e.tokens[at].Is("{")) continue;
        e.body = at;
        e.callable = true;
        // A parameter is typed when any identifier in its text is a numeric type name. "in float3
        // n : NORMAL" gives 3 components, while a parameter such as "sampler s" makes the whole
        // function uncallable. The shapes are kept in order for Invoke to convert arguments.
        for (const FunctionParam& p : f.params) {
            int components = 0;
            bool integer = false;
            bool typed = false;
            for (const Token& t : Lex(p.text))
                if (t.kind == TokenKind::Identifier && TypeShape(t.text, components, integer)) {
                    typed = true;
                    break;
                }
            e.callable = e.callable && typed;
            e.params.emplace_back(components, integer);
        }
    }
}

const EffectFunctions::Entry* EffectFunctions::Find(std::string_view name, std::size_t arity) const
{
    // Several overloads share a name; the first declared with that many parameters is called.
    // Equal names keep the order they were added in.
    auto [first, last] = byName_.equal_range(name);
    for (auto it = first; it != last; ++it)
        if (entries_[it->second].function->params.size() == arity) return &entries_[it->second];
    return nullptr;
}

std::shared_ptr<const StateExpression> StateExpression::Parse(std::string_view text, const EffectDesc& fx, const Names& names,
                                                              std::shared_ptr<const EffectFunctions> functions, long* steps)
{
    // A prebuilt EffectFunctions can be shared by every expression of one effect, so each function
    // is lexed once; otherwise one is built here.
    if (!functions) functions = std::make_shared<const EffectFunctions>(fx);
    std::shared_ptr<StateExpression> e(new StateExpression(std::string(text), fx, names, std::move(functions)));
    e->tokens_ = Lex(e->text_);
    // Each parameter gets rows*cols*max(1, arraySize) zeros, overwritten by as many initial values
    // as fit. A float4x4[2] gets 32 values; a shorter initial list leaves the tail at zero, and a
    // longer one is cut.
    Reader initial = [&fx](int index, std::vector<float>& values) {
        const Parameter& p = fx.parameters[static_cast<std::size_t>(index)];
        std::size_t n = static_cast<std::size_t>(p.rows * p.cols) * static_cast<std::size_t>(std::max(1, p.arraySize));
        if (n > kMaxComponents) return false;
        values.assign(n, 0.0f);
        if (p.initial) std::copy_n(p.initial->begin(), std::min(n, p.initial->size()), values.begin());
        return true;
    };
    // When the caller passes steps, this trial run draws on the caller's budget; otherwise it gets
    // its own kStepBudget.
    long ownSteps = kStepBudget;
    Evaluator check(fx, *e->functions_, initial, e->names_, steps ? *steps : ownSteps);
    // An expression that cannot be evaluated with the initial values is rejected with nullptr. Its
    // result on those values is kept as initial_.
    if (!check.Run(e->tokens_, e->initial_)) return nullptr;
    e->readsParameters_ = check.readsParameters;
    return e;
}

std::optional<std::vector<float>> StateExpression::Evaluate(const Reader& read) const
{
    // Each call without an explicit counter gets a fresh budget. The other overload lets a caller
    // share one budget across several evaluations.
    long steps = kStepBudget;
    return Evaluate(read, steps);
}

std::optional<std::vector<float>> StateExpression::Evaluate(const Reader& read, long& stepsLeft) const
{
    // Any failure (an unknown name, a failed read, an exhausted budget or a depth limit) yields
    // nullopt rather than a partial result.
    Evaluator run(fx_, *functions_, read, names_, stepsLeft);
    std::vector<float> out;
    if (!run.Run(tokens_, out)) return std::nullopt;
    return out;
}

}  // namespace fx
