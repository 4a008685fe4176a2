/*
 * Produces one stage's HLSL from an effect's source. It lexes the source once and maps tokens to
 * function definitions. Functions that neither the entry nor global code can reach are blanked,
 * keeping their line breaks. Reached functions get scalar parameters widened to one-component
 * vectors and array casts turned into helper calls. Uniforms that any reached function writes are
 * split into a renamed uniform and a static copy. Every change is an Edit on offsets into the
 * unmodified fx.hlsl, applied once at the end, so edits never shift one another's offsets.
 */
#include "platform/d3dx9/effects/fx_stage_source.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/d3dx9/effects/fx_lexer.h"

namespace fx {
namespace {

// Bounds the recursion of UnaryEnd over chained casts. Past this depth no operand is found, and
// the cast is left as written.
constexpr int kMaxOperandNesting = 64;

// Accepts a base name, or with scalarOnly false also a base followed by N or NxM with dimensions 1
// to 4. For example, "float3x4" and "int2" are accepted, while "float5" and "intersect" are not.
// The first base that prefixes the name decides, so "min16float" is tried before "float".
bool IsNumericTypeName(std::string_view t, bool scalarOnly)
{
    static constexpr std::string_view kBases[] = {"min16float", "double", "float", "dword", "half", "uint", "bool", "int"};
    for (std::string_view base : kBases) {
        if (t.substr(0, base.size()) != base) continue;
        std::string_view rest = t.substr(base.size());
        if (rest.empty()) return true;
        if (scalarOnly) return false;
        auto dim = [](char c) { return c >= '1' && c <= '4'; };
        return (rest.size() == 1 && dim(rest[0])) || (rest.size() == 3 && dim(rest[0]) && rest[1] == 'x' && dim(rest[2]));
    }
    return false;
}

bool IsParameterQualifier(std::string_view w)
{
    static constexpr std::string_view kWords[] = {"in", "uniform", "const", "precise", "linear", "centroid", "nointerpolation",
                                                  "noperspective", "sample", "row_major", "column_major"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

bool IsAssignment(std::string_view op)
{
    static constexpr std::string_view kOps[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
    return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps);
}

// Replaces [begin, end) of fx.hlsl with text; an edit with begin equal to end is an insertion.
struct Edit {
    std::size_t begin, end;
    std::string text;
};

class StageRewriter {
public:
    // range_ and owner_ assume that fx.functions come in source order with [begin, end) offsets
    // that do not overlap.
    StageRewriter(const EffectDesc& fx, const std::string& entry) : fx_(fx), entry_(entry), toks_(Lex(fx.hlsl))
    {
        // Definitions do not overlap and come in source order: one sweep finds each one's tokens.
        owner_.assign(toks_.size(), -1);
        range_.assign(fx.functions.size(), {0, 0});
        std::size_t k = 0;
        for (std::size_t f = 0; f < fx.functions.size(); ++f) {
            while (k < toks_.size() && toks_[k].offset < fx.functions[f].begin) ++k;
            range_[f].first = k;
            while (k < toks_.size() && toks_[k].kind != TokenKind::End && toks_[k].offset < fx.functions[f].end)
                owner_[k++] = static_cast<int>(f);
            range_[f].second = k;
            byName_[fx.functions[f].name].push_back(f);
        }
        // Records every identifier followed by "(" outside all definitions: prototypes, and calls
        // in global initializers or other global code.
        for (std::size_t t = 0; t + 1 < toks_.size(); ++t)
            if (owner_[t] < 0 && toks_[t].kind == TokenKind::Identifier && toks_[t + 1].Is("(")) calledOutside_.insert(toks_[t].text);
    }

    // Run is meant to be called once: it appends to edits_ and helpers_.
    std::string Run()
    {
        std::vector<bool> reached = Reach();
        std::set<std::string> written;
        for (std::size_t f = 0; f < fx_.functions.size(); ++f) {
            const Function& fn = fx_.functions[f];
            if (!reached[f]) {
                // Only its line breaks stay, so the lines after it keep their numbers.
                std::string lines(static_cast<std::size_t>(std::count(fx_.hlsl.begin() + static_cast<std::ptrdiff_t>(fn.begin),
                                                                      fx_.hlsl.begin() + static_cast<std::ptrdiff_t>(fn.end), '\n')),
                                  '\n');
                // The blanked text is only as many newlines as the function held.
                edits_.push_back({fn.begin, fn.end, lines});
                continue;
            }
            RewriteScalarParameters(static_cast<int>(f));
            for (std::size_t k = range_[f].first; k < range_[f].second; ++k) {
                RewriteArrayCast(k);
                if (WritesGlobal(k)) written.insert(std::string(toks_[k].text));
            }
        }
        for (const std::string& name : written) CopyWrittenGlobal(name);
        // The helpers are inserted at offset 0, ahead of every function that calls them.
        if (!helpers_.empty()) edits_.push_back({0, 0, helpers_});
        return Apply();
    }

private:
    const EffectDesc& fx_;
    const std::string& entry_;
    std::vector<Token> toks_;
    std::vector<int> owner_;  // per token: the function whose definition holds it, -1 outside
    std::vector<std::pair<std::size_t, std::size_t>> range_;  // per function: its tokens
    std::vector<Edit> edits_;
    std::string helpers_;
    std::set<std::string> castHelpers_;
    std::map<std::string_view, std::vector<std::size_t>> byName_;  // functions by name, overloads in order
    std::set<std::string_view> calledOutside_;  // names followed by '(' outside every definition

    std::size_t End(std::size_t k) const { return toks_[k].offset + toks_[k].text.size(); }
    bool Is(std::size_t k, std::string_view s) const { return k < toks_.size() && toks_[k].Is(s); }

    // Index after the bracket group that opens at k.
    std::size_t SkipGroup(std::size_t k) const
    {
        // All bracket kinds share one depth. On unbalanced input this returns the index of the End
        // token or the token count.
        int depth = 0;
        for (; k < toks_.size() && toks_[k].kind != TokenKind::End; ++k) {
            std::string_view t = toks_[k].text;
            if (toks_[k].kind != TokenKind::Punct) continue;
            if (t == "(" || t == "[" || t == "{") ++depth;
            if ((t == ")" || t == "]" || t == "}") && --depth == 0) return k + 1;
        }
        return k;
    }

    // Functions reached from the entry and from global initializers, by name (overloads
    // stay together).
    std::vector<bool> Reach() const
    {
        // Seeds the search with the entry and every identifier outside definitions, in technique
        // blocks as well. Matching is by name only, so every overload of a mentioned name is
        // reached, and so is a function that merely shares its name with a variable.
        std::vector<bool> reached(fx_.functions.size(), false);
        std::vector<std::string> pending = {entry_};
        for (std::size_t k = 0; k < toks_.size(); ++k)
            if (owner_[k] < 0 && toks_[k].kind == TokenKind::Identifier) pending.emplace_back(toks_[k].text);
        std::set<std::string> seen;
        while (!pending.empty()) {
            std::string name = std::move(pending.back());
            pending.pop_back();
            if (!seen.insert(name).second) continue;
            auto named = byName_.find(name);
            if (named == byName_.end()) continue;
            for (std::size_t f : named->second) {
                if (reached[f]) continue;
                reached[f] = true;
                for (std::size_t k = range_[f].first; k < range_[f].second; ++k)
                    if (toks_[k].kind == TokenKind::Identifier) pending.emplace_back(toks_[k].text);
            }
        }
        return reached;
    }

    // float x -> float1 fx_s_x with `float x = fx_s_x;` opening the body: glslang takes a
    // vector argument for a one-component vector (keeping its first component), and the body
    // still sees a true scalar. Overloaded names keep their exact types.
    void RewriteScalarParameters(int f)
    {
        const Function& fn = fx_.functions[static_cast<std::size_t>(f)];
        // Functions with more than one definition of their name keep their exact parameter types.
        if (byName_.at(fn.name).size() != 1) return;
        // A prototype outside the definition would no longer match it.
        if (calledOutside_.count(fn.name)) return;
        std::size_t k = range_[static_cast<std::size_t>(f)].first;
        while (k < range_[static_cast<std::size_t>(f)].second && !(toks_[k].Is(fn.name) && Is(k + 1, "("))) ++k;
        if (k >= range_[static_cast<std::size_t>(f)].second) return;
        std::size_t close = SkipGroup(k + 1);
        std::size_t body = close;
        while (body < toks_.size() && owner_[body] == f && !toks_[body].Is("{")) ++body;
        if (body >= toks_.size() || owner_[body] != f || close == 0) return;
        std::string prologue;
        std::size_t start = k + 2, rparen = close - 1;
        // Splits the list at commas outside brackets, and also at the closing ")" for the last
        // parameter. An empty list gives start equal to rparen, which RewriteOneParameter ignores.
        for (std::size_t p = start; p <= rparen; ++p) {
            if (p == rparen || (toks_[p].Is(",") && SkipGroupDepth(start, p) == 0)) {
                RewriteOneParameter(start, p, prologue);
                start = p + 1;
            }
        }
        // The prologue goes right after the body's "{", so the body sees the scalar under its own
        // name.
        if (!prologue.empty()) edits_.push_back({End(body), End(body), " " + prologue});
    }

    // Bracket depth of the tokens [from, at) relative to from.
    int SkipGroupDepth(std::size_t from, std::size_t at) const
    {
        // Counts "<" and ">" as well, so a comma inside a type such as "vector<float, 3>" does not
        // split a parameter.
        int depth = 0;
        for (std::size_t k = from; k < at; ++k) {
            if (toks_[k].Is("(") || toks_[k].Is("[") || toks_[k].Is("<")) ++depth;
            if (toks_[k].Is(")") || toks_[k].Is("]") || toks_[k].Is(">")) --depth;
        }
        return depth;
    }

    // For example, "in float x" becomes "in float1 fx_s_x" and adds "float x = fx_s_x; " to the
    // prologue. A default value after the name stays after the renamed name.
    void RewriteOneParameter(std::size_t begin, std::size_t end, std::string& prologue)
    {
        std::size_t t = begin;
        while (t < end && toks_[t].kind == TokenKind::Identifier && IsParameterQualifier(toks_[t].text)) ++t;
        if (t >= end || toks_[t].kind != TokenKind::Identifier) return;
        if (!IsNumericTypeName(toks_[t].text, true)) return;
        std::size_t name = t + 1;
        if (name >= end || toks_[name].kind != TokenKind::Identifier) return;
        // Semantics, arrays and out parameters keep their declaration.
        if (name + 1 < end && !toks_[name + 1].Is("=")) return;
        for (std::size_t q = begin; q < t; ++q)
            if (toks_[q].Is("out") || toks_[q].Is("inout")) return;
        std::string type(toks_[t].text), var(toks_[name].text);
        // glslang skips the conversion to a one-component vector for a parameter qualified
        // uniform; the qualifier means nothing on a function that is not glslang's entry.
        for (std::size_t q = begin; q < t; ++q)
            if (toks_[q].Is("uniform")) edits_.push_back({toks_[q].offset, End(q), ""});
        edits_.push_back({toks_[t].offset, End(t), type + "1"});
        edits_.push_back({toks_[name].offset, End(name), "fx_s_" + var});
        prologue += type + " " + var + " = fx_s_" + var + "; ";
    }

    // (float[3])v -> fx_cast_float_3(v), an array built from the vector's components.
    void RewriteArrayCast(std::size_t k)
    {
        // Matches the tokens "( T [ N ] )", where T is a scalar numeric type and N is a number
        // token, followed by at least one more token.
        if (!(toks_[k].Is("(") && k + 6 < toks_.size() && toks_[k + 1].kind == TokenKind::Identifier &&
              IsNumericTypeName(toks_[k + 1].text, true) && Is(k + 2, "[") && toks_[k + 3].kind == TokenKind::Number &&
              Is(k + 4, "]") && Is(k + 5, ")")))
            return;
        // Sizes outside 1 to 4 have no matching components and are left unchanged.
        int n = std::atoi(std::string(toks_[k + 3].text).c_str());
        if (n < 1 || n > 4) return;
        std::size_t operandEnd = UnaryEnd(k + 6, 0);
        if (operandEnd == k + 6) return;
        std::string type(toks_[k + 1].text);
        std::string array = "fx_" + type + "_" + std::to_string(n);
        std::string helper = "fx_cast_" + type + "_" + std::to_string(n);
        // The six cast tokens become "helper(", and ")" goes after the operand's last token. For
        // example, "(float[3])v.xyz" becomes "fx_cast_float_3(v.xyz)".
        edits_.push_back({toks_[k].offset, End(k + 5), helper + "("});
        edits_.push_back({End(operandEnd - 1), End(operandEnd - 1), ")"});
        // The helper for a given type and size is written only once. For float and 3 it is a
        // typedef fx_float_3 and a function taking float3 v that returns {v.x, v.y, v.z}; for size
        // 1 it takes a float and returns {v}.
        if (!castHelpers_.insert(helper).second) return;
        static const char* kComponents[] = {"v.x", "v.y", "v.z", "v.w"};
        std::string values = n == 1 ? "v" : "";
        for (int i = 0; i < n && n > 1; ++i) values += std::string(i ? ", " : "") + kComponents[i];
        helpers_ += "typedef " + type + " " + array + "[" + std::to_string(n) + "]; " + array + " " + helper + "(" + type +
                    (n > 1 ? std::to_string(n) : "") + " v) { " + array + " r = {" + values + "}; return r; } ";
    }

    // Index after the unary expression that starts at k (prefix operators, casts, a primary
    // with its calls, members and indices).
    std::size_t UnaryEnd(std::size_t k, int depth) const
    {
        // Returns k unchanged when no operand starts there; the caller reads that as no operand. A
        // group holding exactly "( T )", with T a numeric type, is a cast, so the operand
        // continues after it. Any other group is a parenthesized primary.
        if (depth > kMaxOperandNesting) return k;
        while (k < toks_.size() && (toks_[k].Is("-") || toks_[k].Is("+") || toks_[k].Is("!") || toks_[k].Is("~"))) ++k;
        if (k >= toks_.size()) return k;
        if (toks_[k].Is("(")) {
            std::size_t after = SkipGroup(k);
            bool cast = k + 2 < toks_.size() && toks_[k + 1].kind == TokenKind::Identifier &&
                        IsNumericTypeName(toks_[k + 1].text, false) && after == k + 3;
            if (cast) return UnaryEnd(after, depth + 1);
            k = after;
        } else if (toks_[k].kind == TokenKind::Identifier || toks_[k].kind == TokenKind::Number) {
            ++k;
            if (Is(k, "(")) k = SkipGroup(k);
        } else {
            return k;
        }
        for (;;) {
            if (Is(k, ".") && k + 1 < toks_.size() && toks_[k + 1].kind == TokenKind::Identifier) {
                k += 2;
            } else if (Is(k, "[")) {
                k = SkipGroup(k);
            } else {
                return k;
            }
        }
    }

    // Only non-static numeric or structure parameters count, so samplers, textures and statics are
    // never copied.
    const Parameter* UniformNamed(std::string_view name) const
    {
        const Parameter* p = fx_.FindParameter(name);
        if (!p || p->isStatic || (p->cls != ParamClass::Numeric && p->cls != ParamClass::Struct)) return nullptr;
        return p;
    }

    // True when the token at k names a uniform that the statement assigns to.
    bool WritesGlobal(std::size_t k) const
    {
        const Token& t = toks_[k];
        if (t.kind != TokenKind::Identifier || !UniformNamed(t.text)) return false;
        // A name after "." or "->" is a member of something else, not the uniform.
        if (k > 0 && (toks_[k - 1].Is(".") || toks_[k - 1].Is("->"))) return false;
        // A local of the same name being declared shadows it.
        if (k > 0 && toks_[k - 1].kind == TokenKind::Identifier && !toks_[k - 1].Is("return") && !toks_[k - 1].Is("else") &&
            !toks_[k - 1].Is("do"))
            return false;
        if (k > 0 && (toks_[k - 1].Is("++") || toks_[k - 1].Is("--"))) return true;
        std::size_t n = k + 1;
        // Steps past members and indices, so in "C.x[1] += 2" n ends on "+=".
        for (;;) {
            if (Is(n, ".") && n + 1 < toks_.size()) {
                n += 2;
            } else if (Is(n, "[")) {
                n = SkipGroup(n);
            } else {
                break;
            }
        }
        if (n >= toks_.size()) return false;
        if (toks_[n].Is("++") || toks_[n].Is("--")) return true;
        if ((toks_[n].Is("<<") || toks_[n].Is(">>")) && Is(n + 1, "=")) return true;
        // An assignment token directly followed by "=" is not treated as a write.
        if (IsAssignment(toks_[n].text) && !Is(n + 1, "=")) return true;
        // Only an argument made of the name alone, with its members and indices, can be bound to
        // an out parameter.
        bool wholeArgument = k > 0 && (toks_[k - 1].Is("(") || toks_[k - 1].Is(",")) && (toks_[n].Is(",") || toks_[n].Is(")"));
        return wholeArgument && IsOutArgument(k);
    }

    // True when the argument starting at token k is passed to an out or inout parameter: of
    // a function of the effect, or of sincos, modf and frexp.
    bool IsOutArgument(std::size_t k) const
    {
        // Walks back to the enclosing "(" and counts top-level commas to find the argument's
        // index. In "sincos(a, s, C)", C is argument 2.
        int depth = 0;
        std::size_t argument = 0;
        std::size_t open = k;
        while (open > 0) {
            --open;
            const Token& t = toks_[open];
            if (t.Is(")") || t.Is("]")) ++depth;
            if ((t.Is("(") || t.Is("[")) && depth-- == 0) break;
            if (t.Is(",") && depth == 0) ++argument;
        }
        if (open == 0 || !toks_[open].Is("(") || toks_[open - 1].kind != TokenKind::Identifier) return false;
        std::string_view callee = toks_[open - 1].text;
        if (callee == "sincos") return argument >= 1;
        if (callee == "modf" || callee == "frexp") return argument == 1;
        auto named = byName_.find(callee);
        if (named == byName_.end()) return false;
        for (std::size_t index : named->second) {
            const Function& f = fx_.functions[index];
            // Any overload whose parameter at that index is out or inout counts; argument types
            // are not compared.
            if (argument >= f.params.size()) continue;
            for (const Token& q : Lex(f.params[argument].text))
                if (q.Is("out") || q.Is("inout")) return true;
        }
        return false;
    }

    // `float4 C;` -> `float4 fx_p_C; static float4 C = fx_p_C;`: writes stay inside the
    // invocation, as on D3D9, and the parameter keeps feeding the copy.
    void CopyWrittenGlobal(const std::string& name)
    {
        // p is never null here: only names that passed UniformNamed in WritesGlobal reach this
        // method.
        const Parameter* p = UniformNamed(name);
        for (std::size_t k = 1; k < toks_.size(); ++k) {
            if (owner_[k] >= 0 || !toks_[k].Is(name)) continue;
            // A global declaration is the name, preceded by a type identifier or ">", followed
            // only by optional array brackets and ";". A declaration with an initializer or
            // semantic never matches, and only the first match is changed.
            if (toks_[k - 1].kind != TokenKind::Identifier && !toks_[k - 1].Is(">")) continue;
            std::size_t semi = k + 1;
            while (semi < toks_.size() && toks_[semi].Is("[")) semi = SkipGroup(semi);
            if (!Is(semi, ";")) continue;
            std::string dims(fx_.hlsl.substr(End(k), toks_[semi].offset - End(k)));
            std::string uniform = std::string(kWrittenGlobalPrefix) + name;
            edits_.push_back({toks_[k].offset, End(k), uniform});
            // Array brackets are copied onto the static copy. For example, "float4 C[2];" becomes
            // a renamed uniform of the same type and size, plus "static float4 C[2] =" that
            // uniform.
            edits_.push_back({End(semi), End(semi), " static " + p->typeText + " " + name + dims + " = " + uniform + ";"});
            return;
        }
    }

    std::string Apply()
    {
        // Edits sharing a begin keep the order they were added in. An edit beginning inside a
        // range that an earlier edit replaced is dropped whole. An insertion at the end of a
        // replaced range is kept, since its begin equals at.
        std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
        std::string out;
        std::size_t at = 0;
        for (const Edit& e : edits_) {
            if (e.begin < at) continue;  // overlaps an earlier edit
            out.append(fx_.hlsl, at, e.begin - at);
            out += e.text;
            at = e.end;
        }
        out.append(fx_.hlsl, at, std::string::npos);
        return out;
    }
};

}  // namespace

// Each call builds its own rewriter, since one rewriter serves a single Run.
std::string StageSource(const EffectDesc& fx, const std::string& entry) { return StageRewriter(fx, entry).Run(); }

}  // namespace fx
