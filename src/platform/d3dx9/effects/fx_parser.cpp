/*
 * Parses a preprocessed effect source into an EffectDesc and an HLSL text with the effect-only
 * syntax removed. A Parser lexes the whole text once and walks it with a single cursor,
 * dispatching each top-level item. Declarations become parameters or functions, and techniques
 * become passes of state assignments and shader entries. Type, buffer and typedef definitions and
 * bracketed attributes are stepped over and stay in the text. Each consumed declaration or
 * technique records an edit, which Run applies in source order while padding newlines, and Run
 * then remaps function offsets into the rebuilt text; ConstEval folds initializer, size and index
 * expressions into flat float lists, and the first error stops parsing and is the only one
 * reported.
 */
#include "platform/d3dx9/effects/fx_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/d3dx9/effects/fx_lexer.h"

namespace fx {
namespace {

// Upper bound on an array's total element count, checked for each declared dimension and again in
// SizeArray.
constexpr int kMaxArraySize = 65536;
// Limits the bracket depth ScanExpression accepts and the recursion depth of ConstEval, so deeply
// nested input fails with a message.
constexpr int kMaxNesting = 200;

// Case-insensitive prefix test, so technique10 and Technique11 both match "technique".
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Storage and type modifiers that Declaration consumes before the type name; the match is
// case-sensitive.
bool IsQualifier(std::string_view w)
{
    static constexpr std::string_view kWords[] = {"uniform", "static", "const", "shared", "extern", "volatile",
                                                  "row_major", "column_major", "inline", "precise"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

int CountNewlines(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

struct NumericType {
    BaseType base;
    int rows, cols;
};

// float, float3, float4x4, half2, int, bool4 ... (the template forms are handled by the caller)
std::optional<NumericType> ParseNumericName(std::string_view t)
{
    // Each entry is tried as a prefix of t, and the rest must be empty, one digit 1-4, or NxM with
    // both in 1-4: "float3" gives {Float,1,3} and "int2x4" gives {Int,2,4}, while "float5" falls
    // through to later entries and finally nullopt. half, double and min16float map to Float; uint
    // and dword map to Int.
    static constexpr std::pair<std::string_view, BaseType> kBases[] = {
        {"float", BaseType::Float}, {"half", BaseType::Float}, {"double", BaseType::Float}, {"min16float", BaseType::Float},
        {"int", BaseType::Int},     {"uint", BaseType::Int},   {"dword", BaseType::Int},    {"bool", BaseType::Bool}};
    for (const auto& [prefix, base] : kBases) {
        if (t.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = t.substr(prefix.size());
        if (rest.empty()) return NumericType{base, 1, 1};
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') return NumericType{base, 1, rest[0] - '0'};
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4')
            return NumericType{base, rest[0] - '0', rest[2] - '0'};
    }
    // The bare template names default to a 4x4 float matrix and a 4-element float vector;
    // Declaration overrides them when template arguments follow.
    if (t == "matrix") return NumericType{BaseType::Float, 4, 4};
    if (t == "vector") return NumericType{BaseType::Float, 1, 4};
    return std::nullopt;
}

// Recursive-descent parser over the token list of the whole text; pos_ is the only cursor and
// every reader moves it forward. Results accumulate in fx_, edits_ and constants_, and Run turns
// them into the result.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), toks_(Lex(text)) {}

    ParseResult Run()
    {
        ParseResult r;
        while (error_.empty() && !AtEnd()) TopLevel();
        // A failed parse returns only the message; the collected effect and edits are discarded.
        if (!error_.empty()) {
            r.error = error_;
            return r;
        }
        r.effect = std::move(fx_);
        // Rebuild the HLSL with effect-only syntax replaced, keeping line numbers.
        std::string hlsl;
        // at is the first source byte not yet copied; edits_ are appended as parsing advances, so
        // they are ascending and non-overlapping, which the begin - at subtraction relies on.
        std::size_t at = 0;
        std::vector<std::size_t> growth;  // per edit: what it adds to the length (wrapping when it shortens)
        growth.reserve(edits_.size());
        for (const Edit& e : edits_) {
            hlsl.append(text_.substr(at, e.begin - at));
            hlsl += e.replacement;
            // If the replaced span held more newlines than its replacement, the difference is
            // appended so later lines keep their source line numbers; a technique spanning 12
            // lines, replaced by "", leaves 11 newlines.
            int lost = CountNewlines(text_.substr(e.begin, e.end - e.begin)) - CountNewlines(e.replacement);
            if (lost > 0) hlsl.append(static_cast<std::size_t>(lost), '\n');
            // Unsigned arithmetic: a 20-byte declaration replaced by 6 bytes with no lost newlines
            // gives 6 - 20, which wraps to SIZE_MAX - 13, and adding that to an offset later wraps
            // back to subtracting 14.
            growth.push_back(e.replacement.size() + static_cast<std::size_t>(std::max(lost, 0)) - (e.end - e.begin));
            at = e.end;
        }
        hlsl.append(text_.substr(at));
        r.effect.hlsl = std::move(hlsl);
        // Where a byte of the source lands in the rebuilt HLSL (offsets outside any edit): moved
        // by every edit up to the first that ends after it. Functions come in source order, so
        // one walk over the edits serves them all; an offset that goes back starts it again.
        std::size_t passed = 0, shift = 0, last = 0;
        // Function spans never overlap an edit, because bodies get no edit and declarations are
        // edited whole, so an offset is shifted by the growth of every edit ending at or before
        // it. passed and shift persist between calls, making the walk linear for ascending
        // offsets.
        auto edited = [&](std::size_t offset) {
            if (offset < last) passed = shift = 0;
            last = offset;
            for (; passed < edits_.size() && edits_[passed].end <= offset; ++passed) shift += growth[passed];
            return offset + shift;
        };
        for (Function& f : r.effect.functions) {
            f.begin = edited(f.begin);
            f.end = edited(f.end);
        }
        r.ok = true;
        return r;
    }

private:
    // Replaces the source bytes [begin, end) of text_ with replacement.
    struct Edit {
        std::size_t begin, end;
        std::string replacement;
    };

    // TextBetween and Run slice this by token offsets.
    std::string_view text_;
    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    // Empty until the first Fail; once set it never changes, and the parsing loops test it to
    // stop.
    std::string error_;
    EffectDesc fx_;
    std::vector<Edit> edits_;
    // Filled in Declaration: const int N = 4; enters N as {4}, so a later float a[N] gets size 4.
    NamedConstants constants_;  // const globals with a constant value: array sizes may name them

    // Lookahead clamps to the last token, so reads past the end yield that token instead of going
    // out of range.
    const Token& Tok(std::size_t k = 0) const { return toks_[std::min(pos_ + k, toks_.size() - 1)]; }
    bool AtEnd() const { return Tok().kind == TokenKind::End; }
    const Token& Next()
    {
        const Token& t = Tok();
        // The cursor never moves past the last token, so loops guarded by AtEnd cannot run off the
        // list.
        if (pos_ < toks_.size() - 1) ++pos_;
        return t;
    }
    bool Accept(std::string_view s)
    {
        if (!Tok().Is(s)) return false;
        Next();
        return true;
    }
    // Returns false so callers can write return Fail(...); only the first message is kept,
    // prefixed with the token's line.
    bool Fail(const Token& at, const std::string& why)
    {
        if (error_.empty()) error_ = "line " + std::to_string(at.line) + ": " + why;
        return false;
    }
    bool Expect(std::string_view s)
    {
        if (Accept(s)) return true;
        return Fail(Tok(), "expected '" + std::string(s) + "' but found '" + Describe(Tok()) + "'");
    }
    static std::string Describe(const Token& t) { return t.kind == TokenKind::End ? "end of file" : std::string(t.text); }

    // Skips a balanced group starting at the current opening token; returns false at EOF.
    bool SkipBalanced(std::string_view open, std::string_view close)
    {
        // Expects the cursor on the opening token and consumes through its matching close. Only
        // the given pair is counted, so other bracket kinds inside are ignored; if the cursor is
        // not on open, exactly one token is consumed.
        const Token& start = Tok();
        int depth = 0;
        do {
            if (AtEnd()) return Fail(start, "unclosed '" + std::string(open) + "'");
            if (Tok().Is(open)) ++depth;
            if (Tok().Is(close)) --depth;
            Next();
        } while (depth > 0);
        return true;
    }

    bool SkipAnnotations()
    {
        // Annotations are optional; without a '<' there is nothing to skip.
        if (!Tok().Is("<")) return true;
        return SkipBalanced("<", ">");
    }

    std::string_view TextBetween(std::size_t fromTok, std::size_t toTok) const
    {
        // Slices from the start of token fromTok to the end of token toTok - 1, keeping the
        // original spacing and comments; an empty range gives an empty view.
        std::size_t b = toks_[fromTok].offset;
        std::size_t e = toTok > fromTok ? toks_[toTok - 1].offset + toks_[toTok - 1].text.size() : b;
        return text_.substr(b, e - b);
    }

    // Tokens of an expression up to a ',' or ';' (or any stop word) outside brackets.
    std::size_t ScanExpression(std::initializer_list<std::string_view> stops)
    {
        // All three bracket kinds share one depth. A stop word ends the scan only at depth 0, and
        // an unmatched closer also ends it, so "a, b }" stops at the comma and later at the '}'.
        // The stop token is not consumed, and the result is the index of the first unscanned
        // token.
        int depth = 0;
        while (!AtEnd()) {
            const Token& t = Tok();
            if (depth == 0 && std::any_of(stops.begin(), stops.end(), [&](std::string_view s) { return t.Is(s); })) break;
            if (t.Is("(") || t.Is("{") || t.Is("[")) ++depth;
            if (t.Is(")") || t.Is("}") || t.Is("]")) {
                if (depth == 0) break;
                --depth;
            }
            // This does not return false to the caller; callers detect the failure through error_.
            if (depth > kMaxNesting) {
                Fail(t, "expression nested too deep");
                break;
            }
            Next();
        }
        return pos_;
    }

    void TopLevel()
    {
        const Token& t = Tok();
        if (t.Is(";")) {
            Next();
            return;
        }
        // Any identifier starting with technique in any case, such as technique10, opens a
        // technique.
        if (t.kind == TokenKind::Identifier && StartsWithNoCase(t.text, "technique")) {
            ParseTechnique();
            return;
        }
        // These definitions get no edit, so they stay verbatim in the rebuilt HLSL; a declarator
        // after the closing brace, up to the ';', is skipped and not recorded as a parameter.
        if (t.Is("struct") || t.Is("cbuffer") || t.Is("tbuffer")) {
            Next();
            while (!AtEnd() && !Tok().Is("{")) Next();
            if (!SkipBalanced("{", "}")) return;
            while (!AtEnd() && !Tok().Is(";")) Next();
            Accept(";");
            return;
        }
        // Typedefs likewise stay in the HLSL untouched.
        if (t.Is("typedef")) {
            while (!AtEnd() && !Tok().Is(";")) Next();
            Expect(";");
            return;
        }
        // Only the bracketed attribute is consumed; the declaration after it is parsed by the next
        // call, and its edit starts after the attribute.
        if (t.Is("[")) {
            SkipBalanced("[", "]");
            return;
        }
        if (t.Is("asm")) {
            Fail(t, "assembly shaders are not supported");
            return;
        }
        Declaration();
    }

    void Declaration()
    {
        // The edit or function span recorded for this declaration starts here, qualifiers
        // included.
        std::size_t declStart = pos_;
        const Token& first = Tok();
        bool isStatic = false, isShared = false, isConst = false;
        std::string keptQualifiers;
        while (Tok().kind == TokenKind::Identifier && IsQualifier(Tok().text)) {
            std::string_view q = Next().text;
            isStatic |= q == "static";
            isShared |= q == "shared";
            isConst |= q == "const";
            // shared, extern and uniform are dropped from the rebuilt declaration; others such as
            // static or row_major are carried into it, each followed by a space.
            if (q != "shared" && q != "extern" && q != "uniform") keptQualifiers += std::string(q) + " ";
        }
        if (Tok().kind != TokenKind::Identifier) {
            Fail(Tok(), "expected a declaration but found '" + Describe(Tok()) + "'");
            return;
        }
        std::size_t typeStart = pos_;
        const Token& typeTok = Next();
        std::optional<NumericType> numeric = ParseNumericName(typeTok.text);
        // Template forms: matrix<float,4,4> gives parts {float,4,4} and so 4 rows and 4 columns,
        // and vector<int,3> gives {Int,1,3}. Arguments of texture<...> and sampler<...> are
        // skipped but remain part of typeText.
        if (Tok().Is("<") && (typeTok.Is("matrix") || typeTok.Is("vector") || StartsWithNoCase(typeTok.text, "texture") ||
                              StartsWithNoCase(typeTok.text, "sampler"))) {
            std::size_t argsStart = pos_ + 1;
            if (!SkipBalanced("<", ">")) return;
            std::vector<std::string_view> parts;
            // pos_ now sits past '>', so k + 1 < pos_ stops before that token and only the
            // arguments are collected, commas excluded.
            for (std::size_t k = argsStart; k + 1 < pos_; ++k)
                if (!toks_[k].Is(",")) parts.push_back(toks_[k].text);
            if (typeTok.Is("matrix") && parts.size() == 3) {
                auto b = ParseNumericName(parts[0]);
                // A non-numeric size gives atoi 0, which the range check below rejects; an unknown
                // element type falls back to Float.
                numeric = NumericType{b ? b->base : BaseType::Float, std::atoi(std::string(parts[1]).c_str()),
                                      std::atoi(std::string(parts[2]).c_str())};
            } else if (typeTok.Is("vector") && parts.size() == 2) {
                auto b = ParseNumericName(parts[0]);
                numeric = NumericType{b ? b->base : BaseType::Float, 1, std::atoi(std::string(parts[1]).c_str())};
            }
            // Only the template path needs this check; names read by ParseNumericName are already
            // within 1-4.
            if (numeric && (numeric->rows < 1 || numeric->rows > 4 || numeric->cols < 1 || numeric->cols > 4)) {
                Fail(typeTok, "bad size in '" + std::string(TextBetween(typeStart, pos_)) + "'");
                return;
            }
        }
        // typeText is the type as written, template arguments included, and is reused verbatim in
        // each rebuilt declaration.
        std::string typeText(TextBetween(typeStart, pos_));
        if (Tok().kind != TokenKind::Identifier) {
            Fail(Tok(), "expected a name after '" + typeText + "' but found '" + Describe(Tok()) + "'");
            return;
        }
        // An identifier followed by '(' makes this a function, which ParseFunction parses from
        // declStart.
        if (Tok(1).Is("(")) {
            ParseFunction(declStart, typeText);
            return;
        }

        // proto holds what all comma-separated declarators share; each name below gets its own
        // copy.
        Parameter proto;
        proto.typeText = typeText;
        proto.isStatic = isStatic;
        proto.isShared = isShared;
        proto.line = first.line;
        // A numeric type takes precedence over the name checks below, and anything unrecognised,
        // such as a struct name, is classed as Struct.
        if (numeric) {
            proto.cls = ParamClass::Numeric;
            proto.base = numeric->base;
            proto.rows = numeric->rows;
            proto.cols = numeric->cols;
        } else if (StartsWithNoCase(typeText, "texture")) {
            proto.cls = ParamClass::Texture;
        } else if (StartsWithNoCase(typeText, "sampler")) {
            proto.cls = ParamClass::Sampler;
        } else if (typeText == "string") {
            proto.cls = ParamClass::String;
        } else if (EqualsNoCase(typeText, "vertexshader") || EqualsNoCase(typeText, "pixelshader")) {
            proto.cls = ParamClass::Shader;
        } else {
            proto.cls = ParamClass::Struct;
            proto.base = BaseType::Other;
        }
        if (proto.cls == ParamClass::Texture || proto.cls == ParamClass::Sampler) {
            // "texture" and "sampler" are both 7 characters, so this is the suffix: texture2D
            // gives 2D and samplerCUBE gives CUBE, while a bare or template name leaves dim
            // unchanged.
            std::string_view lower = std::string_view(typeText).substr(7);
            if (EqualsNoCase(lower, "1D")) proto.dim = TextureDim::D1;
            else if (EqualsNoCase(lower, "2D")) proto.dim = TextureDim::D2;
            else if (EqualsNoCase(lower, "3D")) proto.dim = TextureDim::D3;
            else if (EqualsNoCase(lower, "CUBE")) proto.dim = TextureDim::Cube;
        }

        std::string replacement;
        // Initializers stay in the HLSL only for static or const declarations; for others the text
        // is dropped, though Numeric values are still evaluated into p.initial.
        bool keepInitializer = isStatic || isConst;
        for (;;) {
            if (Tok().kind != TokenKind::Identifier) {
                Fail(Tok(), "expected a name but found '" + Describe(Tok()) + "'");
                return;
            }
            Parameter p = proto;
            p.name = std::string(Next().text);
            // Sizes of each [n]; 0 for the one unsized [] that its initializer sizes.
            std::vector<int> sizes;
            // The name token, kept as the error location for SizeArray.
            const Token& nameTok = toks_[pos_ - 1];
            while (Accept("[")) {
                std::size_t s = pos_;
                ScanExpression({"]"});
                // Only the first dimension may be empty; an empty later [] reaches
                // EvaluateConstant with no text and fails as a bad size.
                if (pos_ == s && sizes.empty()) {
                    sizes.push_back(0);
                    if (!Expect("]")) return;
                    continue;
                }
                // Sizes may use earlier const globals. The value must be one number from 1 to
                // kMaxArraySize, and the negated comparison also rejects NaN.
                auto n = EvaluateConstant(TextBetween(s, pos_), &constants_);
                if (!n || n->size() != 1 || !(n->front() >= 1) || n->front() > kMaxArraySize) {
                    Fail(toks_[s], "bad array size for '" + p.name + "'");
                    return;
                }
                sizes.push_back(static_cast<int>(n->front()));
                if (!Expect("]")) return;
            }
            while (Accept(":")) {
                if (Tok().Is("register")) {
                    Next();
                    std::size_t s = pos_;
                    if (!Tok().Is("(") || !SkipBalanced("(", ")")) {
                        Fail(Tok(), "expected register(...)");
                        return;
                    }
                    std::string_view reg = TextBetween(s, pos_);
                    // register(s3) gives samplerRegister 3: the first s or S followed by a digit
                    // starts the number, and atoi stops at the ')'. A register such as c0 leaves
                    // the field unset.
                    std::size_t k = reg.find_first_of("sS");
                    if (k != std::string_view::npos && k + 1 < reg.size() && std::isdigit(static_cast<unsigned char>(reg[k + 1])))
                        p.samplerRegister = std::atoi(std::string(reg.substr(k + 1)).c_str());
                } else if (Tok().kind == TokenKind::Identifier) {
                    p.semantic = std::string(Next().text);
                } else {
                    Fail(Tok(), "expected a semantic after ':'");
                    return;
                }
            }
            if (!SkipAnnotations()) return;
            std::string initText;
            // Both sampler s = sampler_state { ... } and sampler s { ... } are accepted, since the
            // '=' and the keyword are each optional.
            if (p.cls == ParamClass::Sampler && (Tok().Is("=") || Tok().Is("{"))) {
                Accept("=");
                Accept("sampler_state");
                if (!ParseSamplerBlock(p)) return;
                // An untyped sampler takes the kind of the texture it reads.
                const Parameter* tex = fx_.FindParameter(p.samplerTexture);
                // FindParameter sees only parameters declared earlier, so the texture must precede
                // the sampler for its dimension to be taken.
                if (p.dim == TextureDim::Any && tex) p.dim = tex->dim;
            } else if (p.cls == ParamClass::Shader && Accept("=")) {
                // A brace list fills shaders with one entry per element; any other value fills the
                // single shader field.
                if (Accept("{")) {
                    while (!Tok().Is("}")) {
                        ShaderEntry e;
                        if (!ParseShaderValue(e)) return;
                        p.shaders.push_back(std::move(e));
                        if (!Accept(",")) break;
                    }
                    if (!Expect("}")) return;
                    // An unsized first dimension takes the element count here, at least 1, because
                    // SizeArray sizes only from p.initial, which shader lists do not set.
                    if (!sizes.empty() && sizes[0] == 0) sizes[0] = static_cast<int>(std::max<std::size_t>(1, p.shaders.size()));
                } else if (!ParseShaderValue(p.shader)) {
                    return;
                }
            } else if (Accept("=")) {
                std::size_t s = pos_;
                // The initializer runs to the next top-level ',' or ';', so braces and constructor
                // calls stay whole.
                ScanExpression({",", ";"});
                initText = std::string(TextBetween(s, pos_));
                if (p.cls == ParamClass::Numeric) p.initial = EvaluateConstant(initText, &constants_);
            }
            if (!SizeArray(p, sizes, nameTok)) return;
            std::string dims;
            // Built from sizes after SizeArray, so an unsized float a[] = {1,2,3} is rebuilt as
            // float a[3].
            for (int size : sizes) dims += "[" + std::to_string(size) + "]";
            // Only const, non-array numerics with an evaluable value become named constants,
            // usable by later sizes, initializers and shader indexes.
            if (isConst && p.cls == ParamClass::Numeric && p.arraySize == 0 && p.initial) constants_[p.name] = *p.initial;
            // Texture, string and shader declarations add no text, so they vanish from the HLSL; a
            // sampler is redeclared by dimension, with an unknown dimension giving sampler2D.
            switch (p.cls) {
            case ParamClass::Numeric:
            case ParamClass::Struct:
                replacement += keptQualifiers + typeText + " " + p.name + dims;
                if (keepInitializer && !initText.empty()) replacement += " = " + initText;
                replacement += "; ";
                break;
            case ParamClass::Sampler:
                replacement += std::string(p.dim == TextureDim::Cube ? "samplerCUBE"
                                           : p.dim == TextureDim::D3 ? "sampler3D"
                                           : p.dim == TextureDim::D1 ? "sampler1D"
                                                                     : "sampler2D") +
                               " " + p.name + dims + "; ";
                break;
            default:
                break;
            }
            // error_ is checked after storing, because ScanExpression can Fail without returning
            // false.
            fx_.parameters.push_back(std::move(p));
            if (!error_.empty()) return;
            if (Accept(",")) continue;
            if (!Expect(";")) return;
            break;
        }
        // One edit covers declStart through the closing ';', taken as one byte: uniform float4x4 W
        // : WORLD, V; becomes "float4x4 W; float4x4 V; ", dropping the qualifier and the semantic.
        edits_.push_back({toks_[declStart].offset, toks_[pos_ - 1].offset + 1, replacement});
    }

    // The element count of p from its sizes; an unsized first dimension takes what the
    // initializer holds.
    bool SizeArray(Parameter& p, std::vector<int>& sizes, const Token& at)
    {
        // Non-arrays return without setting arraySize.
        if (sizes.empty()) return true;
        if (sizes[0] == 0) {
            // element counts floats per first-dimension entry: for float2 a[][3], element is 1*2*3
            // = 6, so an initializer of 12 values gives sizes[0] = 2.
            std::size_t element = static_cast<std::size_t>(p.rows * p.cols);
            for (std::size_t k = 1; k < sizes.size(); ++k) element *= static_cast<std::size_t>(sizes[k]);
            if (!p.initial || p.initial->empty() || p.initial->size() % element != 0 ||
                p.initial->size() / element > static_cast<std::size_t>(kMaxArraySize))
                return Fail(at, "array '" + p.name + "' has no size and no initializer to take it from");
            sizes[0] = static_cast<int>(p.initial->size() / element);
        }
        // The product is checked after each multiply, and each factor and the running total stay
        // within kMaxArraySize, so long long cannot overflow; [4][8] gives arraySize 32.
        long long total = 1;
        for (int size : sizes) {
            total *= size;
            if (total > kMaxArraySize) return Fail(at, "array '" + p.name + "' too large");
        }
        p.arraySize = static_cast<int>(total);
        return true;
    }

    bool ParseSamplerBlock(Parameter& p)
    {
        if (!Expect("{")) return false;
        // States are kept in source order; a Texture state, in any case, also records the
        // referenced texture name.
        while (!AtEnd() && !Tok().Is("}")) {
            StateAssignment s;
            if (!ParseAssignment(s)) return false;
            if (EqualsNoCase(s.name, "Texture")) p.samplerTexture = s.reference;
            p.samplerStates.push_back(std::move(s));
        }
        return Expect("}");
    }

    // Name[index] = value ;
    bool ParseAssignment(StateAssignment& s)
    {
        const Token& nameTok = Tok();
        if (nameTok.kind != TokenKind::Identifier) return Fail(nameTok, "expected a state name but found '" + Describe(nameTok) + "'");
        Next();
        s.name = std::string(nameTok.text);
        s.line = nameTok.line;
        // The index must fold to a number from 0 to 255 without named constants.
        if (Accept("[")) {
            std::size_t b = pos_;
            ScanExpression({"]"});
            auto n = EvaluateConstant(TextBetween(b, pos_));
            if (!n || n->size() != 1 || n->front() < 0 || n->front() > 255) return Fail(toks_[b], "bad index for state " + s.name);
            s.index = static_cast<int>(n->front());
            if (!Expect("]")) return false;
        }
        if (!Expect("=")) return false;
        std::size_t b = pos_;
        if (Tok().Is("asm")) return Fail(Tok(), "assembly shaders are not supported");
        // <name> consumes its three tokens directly. Otherwise the value runs to ';', and a lone
        // identifier or (identifier) is also recorded as a reference, whether or not it names a
        // parameter, as in MinFilter = Linear.
        if (Tok().Is("<") && Tok(1).kind == TokenKind::Identifier && Tok(2).Is(">")) {
            s.reference = std::string(Tok(1).text);
            pos_ += 3;
        } else {
            ScanExpression({";"});
            if (pos_ == b + 3 && toks_[b].Is("(") && toks_[b + 1].kind == TokenKind::Identifier) s.reference = std::string(toks_[b + 1].text);
            if (pos_ == b + 1 && toks_[b].kind == TokenKind::Identifier) s.reference = std::string(toks_[b].text);
        }
        // valueText keeps the raw source text of the value in every case, references included.
        s.valueText = std::string(TextBetween(b, pos_));
        if (s.valueText.empty()) return Fail(Tok(), "missing value for state " + s.name);
        return Expect(";");
    }

    // compile profile Entry(args) | NULL | (shaderVariable) | shaderVariable | asm { ... }
    bool ParseShaderValue(ShaderEntry& e)
    {
        e.line = Tok().line;
        // Assembly is recorded as present with an unsupported message instead of failing the
        // parse.
        if (Tok().Is("asm")) {
            Next();
            if (!Tok().Is("{")) return Fail(Tok(), "expected '{' after asm");
            if (!SkipBalanced("{", "}")) return false;
            e.present = true;
            e.unsupported = "line " + std::to_string(e.line) + ": assembly shaders are not supported";
            return true;
        }
        // A null shader consumes its token and leaves e as it was apart from its line.
        if (Tok().Is("NULL") || Tok().Is("null") || (Tok().kind == TokenKind::Number && Tok().text == "0")) {
            Next();
            return true;
        }
        if (Tok().Is("compile")) {
            Next();
            const Token& prof = Next();
            if (prof.kind != TokenKind::Identifier) return Fail(prof, "expected a shader profile after compile");
            e.profile = std::string(prof.text);
            // ps_1_x and tx_ profiles are kept with an unsupported message; any profile not
            // starting with vs_ or ps_ is an error.
            if (StartsWithNoCase(e.profile, "ps_1_") || StartsWithNoCase(e.profile, "tx_"))
                e.unsupported = "line " + std::to_string(prof.line) + ": shader profile " + e.profile + " is not supported";
            else if (!StartsWithNoCase(e.profile, "vs_") && !StartsWithNoCase(e.profile, "ps_"))
                return Fail(prof, "unknown shader profile " + e.profile);
            const Token& entry = Next();
            if (entry.kind != TokenKind::Identifier) return Fail(entry, "expected an entry point after " + e.profile);
            e.entry = std::string(entry.text);
            if (!Expect("(")) return false;
            // Arguments are split at top-level commas and kept as source text: compile ps_2_0
            // PS(true, 2) gives args {"true", "2"}, and an empty argument fails.
            while (!AtEnd() && !Tok().Is(")")) {
                std::size_t s = pos_;
                ScanExpression({",", ")", ";"});
                if (pos_ == s) return Fail(Tok(), "bad argument list of " + e.entry);
                e.args.emplace_back(TextBetween(s, pos_));
                if (!Accept(",")) break;
            }
            if (!Expect(")")) return false;
            e.present = true;
            return true;
        }
        std::size_t b = pos_;
        // The value runs to ';' or ',', and an unmatched '}' also stops it inside a brace list.
        // Three token counts name a shader parameter: x, (x) and <x>.
        ScanExpression({";", ","});
        std::string ref;
        if (pos_ == b + 3 && toks_[b].Is("(") && toks_[b + 1].kind == TokenKind::Identifier) ref = std::string(toks_[b + 1].text);
        if (pos_ == b + 1 && toks_[b].kind == TokenKind::Identifier) ref = std::string(toks_[b].text);
        if (pos_ == b + 3 && toks_[b].Is("<") && toks_[b + 1].kind == TokenKind::Identifier) ref = std::string(toks_[b + 1].text);
        if (ref.empty()) return ShaderArrayElement(b, e);
        const Parameter* var = fx_.FindParameter(ref);
        if (!var || var->cls != ParamClass::Shader) return Fail(toks_[b], "unknown shader value '" + std::string(TextBetween(b, pos_)) + "'");
        e = var->shader;
        return true;
    }

    // Name[index] or (Name[index]) over the tokens [b, pos_): a constant index picks the
    // element now, one that names parameters is kept to pick at each pass.
    bool ShaderArrayElement(std::size_t b, ShaderEntry& e)
    {
        // Trace for (vs[2]): the tokens ( vs [ 2 ] ) put k at vs and end at ')', and the index
        // text is 2. Without parentheses end is pos_ itself. end < k + 4 rejects anything shorter
        // than Name [ x ].
        std::size_t end = pos_;
        std::size_t k = b;
        bool paren = toks_[k].Is("(");
        if (paren) {
            ++k;
            --end;
            if (end <= k || !toks_[end].Is(")")) return Fail(toks_[b], "unknown shader value '" + std::string(TextBetween(b, pos_)) + "'");
        }
        const Parameter* var = toks_[k].kind == TokenKind::Identifier ? fx_.FindParameter(toks_[k].text) : nullptr;
        if (!var || var->cls != ParamClass::Shader || var->shaders.empty() || end < k + 4 || !toks_[k + 1].Is("[") ||
            !toks_[end - 1].Is("]"))
            return Fail(toks_[b], "unknown shader value '" + std::string(TextBetween(b, pos_)) + "'");
        std::string index(TextBetween(k + 2, end - 1));
        int line = toks_[b].line;
        // An index that folds to one number, literal or through const globals, picks the element
        // now and must lie in the array. Any other index, such as a uniform name, is kept as
        // selector text with every element as a choice.
        if (auto n = EvaluateConstant(index, &constants_); n && n->size() == 1) {
            if (!(n->front() >= 0) || n->front() >= static_cast<float>(var->shaders.size()))
                return Fail(toks_[b], "index " + index + " is outside shader array " + var->name);
            e = var->shaders[static_cast<std::size_t>(n->front())];
            return true;
        }
        e = ShaderEntry{};
        e.present = true;
        e.line = line;
        e.choices = var->shaders;
        e.selector = std::move(index);
        return true;
    }

    void ParseFunction(std::size_t declStart, const std::string& returnType)
    {
        Function f;
        f.returnType = returnType;
        f.name = std::string(Next().text);
        // The result is not checked here; the loop condition stops on error_.
        Expect("(");
        while (error_.empty() && !AtEnd() && !Tok().Is(")")) {
            std::size_t s = pos_;
            FunctionParam p;
            // Token index 0 means not found for the three markers; it lies before this function's
            // '(' so no parameter token can have it.
            std::size_t nameTok = 0, endTok = 0, equalsTok = 0;
            int depth = 0;
            while (!AtEnd()) {
                const Token& t = Tok();
                if (depth == 0 && (t.Is(",") || t.Is(")"))) break;
                // '<' counts as a bracket so commas inside types like matrix<float,2,2> do not
                // split parameters.
                if (t.Is("(") || t.Is("<")) ++depth;
                if ((t.Is(")") || t.Is(">")) && depth > 0) --depth;
                // endTok is the first top-level ':' or '=', and the name is the last identifier
                // before it: in uniform float4 c : COLOR0 = 0 the name is c, the semantic COLOR0,
                // the default 0, and isUniform is set.
                if (depth == 0 && endTok == 0 && (t.Is(":") || t.Is("="))) endTok = pos_;
                if (depth == 0 && equalsTok == 0 && t.Is("=")) equalsTok = pos_;
                if (depth == 0 && t.Is(":") && Tok(1).kind == TokenKind::Identifier) p.semantic = std::string(Tok(1).text);
                if (endTok == 0 && t.kind == TokenKind::Identifier) {
                    nameTok = pos_;
                    if (t.Is("uniform")) p.isUniform = true;
                }
                Next();
            }
            if (endTok == 0) endTok = pos_;
            // The declaration keeps its semantic but not its default value.
            std::size_t keepEnd = endTok;
            // With a semantic first, the kept text extends to the '=' or the parameter's end, so
            // the example keeps "uniform float4 c : COLOR0".
            if (toks_[endTok].Is(":")) {
                keepEnd = endTok;
                while (keepEnd < pos_ && !toks_[keepEnd].Is("=")) ++keepEnd;
            }
            if (nameTok == 0 || pos_ == s) {
                Fail(toks_[s], "bad parameter list of function " + f.name);
                return;
            }
            p.name = std::string(toks_[nameTok].text);
            p.text = std::string(TextBetween(s, keepEnd));
            if (equalsTok != 0) p.defaultValue = std::string(TextBetween(equalsTok + 1, pos_));
            f.params.push_back(std::move(p));
            if (!Accept(",")) break;
        }
        if (!Expect(")")) return;
        if (Accept(":")) {
            if (Tok().kind != TokenKind::Identifier) {
                Fail(Tok(), "expected a semantic after ':'");
                return;
            }
            f.returnSemantic = std::string(Next().text);
        }
        // Prototypes are not recorded; only a definition with a body produces a Function.
        if (Accept(";")) return;  // a prototype
        if (!Tok().Is("{")) {
            Fail(Tok(), "expected '{' to open function " + f.name);
            return;
        }
        if (!SkipBalanced("{", "}")) return;
        // Source offsets from the first qualifier through the closing brace; functions get no
        // edit, so Run only maps these ends into the rebuilt HLSL.
        f.begin = toks_[declStart].offset;
        f.end = toks_[pos_ - 1].offset + 1;
        fx_.functions.push_back(std::move(f));
    }

    void ParseTechnique()
    {
        // The edit below starts at the keyword, so the whole technique, name and annotations
        // included, is removed.
        std::size_t start = Tok().offset;
        Next();
        Technique tech;
        if (Tok().kind == TokenKind::Identifier) tech.name = std::string(Next().text);
        if (!SkipAnnotations() || !Expect("{")) return;
        while (error_.empty() && !AtEnd() && !Tok().Is("}")) {
            if (Tok().kind != TokenKind::Identifier || !EqualsNoCase(Tok().text, "pass")) {
                Fail(Tok(), "expected 'pass' but found '" + Describe(Tok()) + "'");
                return;
            }
            Next();
            Pass pass;
            if (Tok().kind == TokenKind::Identifier) pass.name = std::string(Next().text);
            if (!SkipAnnotations() || !Expect("{")) return;
            while (error_.empty() && !AtEnd() && !Tok().Is("}")) {
                // Shader slots are matched by text in any case and need '=' next; everything else
                // in a pass is a generic state assignment.
                if ((EqualsNoCase(Tok().text, "VertexShader") || EqualsNoCase(Tok().text, "PixelShader")) && Tok(1).Is("=")) {
                    ShaderEntry& e = EqualsNoCase(Tok().text, "VertexShader") ? pass.vertexShader : pass.pixelShader;
                    bool vertex = &e == &pass.vertexShader;
                    pos_ += 2;
                    if (!ParseShaderValue(e) || !Expect(";")) return;
                    // A profile for the other stage fails, whether in the entry itself or in any
                    // dynamic choice; entries without a profile, such as NULL or assembly, pass.
                    bool wrongSlot = e.present && StartsWithNoCase(e.profile, vertex ? "ps_" : "vs_");
                    for (const ShaderEntry& choice : e.choices)
                        wrongSlot = wrongSlot || (choice.present && StartsWithNoCase(choice.profile, vertex ? "ps_" : "vs_"));
                    if (wrongSlot) {
                        Fail(toks_[pos_ - 1], "profile " + e.profile + " in the wrong shader slot");
                        return;
                    }
                    continue;
                }
                StateAssignment s;
                if (!ParseAssignment(s)) return;
                pass.states.push_back(std::move(s));
            }
            if (!Expect("}")) return;
            tech.passes.push_back(std::move(pass));
        }
        if (!Expect("}")) return;
        fx_.techniques.push_back(std::move(tech));
        // The technique is replaced by nothing; Run restores its newlines.
        edits_.push_back({start, toks_[pos_ - 1].offset + 1, ""});
    }
};

// Constant expressions of initializers: numbers, + - * /, parentheses, braces and
// constructor calls, flattened in order.
class ConstEval {
public:
    // With names null, any identifier other than a numeric constructor name or true/false fails
    // evaluation.
    explicit ConstEval(std::string_view s, const NamedConstants* names = nullptr) : toks_(Lex(s)), names_(names) {}

    std::optional<std::vector<float>> Run()
    {
        std::vector<float> out;
        // The whole text must be consumed, so trailing tokens such as in "1 2" make the result
        // nullopt.
        if (!List(out, 0) || toks_[pos_].kind != TokenKind::End) return std::nullopt;
        return out;
    }

private:
    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    const NamedConstants* names_;

    bool Accept(std::string_view s)
    {
        if (!toks_[pos_].Is(s)) return false;
        ++pos_;
        return true;
    }

    // Comma-separated values; a brace list may end in a comma, as the language allows.
    bool List(std::vector<float>& out, int depth, bool inBraces = false)
    {
        do {
            // Checked at the top of each round, so {1, 2,} ends cleanly after the trailing comma.
            if (inBraces && toks_[pos_].Is("}")) break;
            std::vector<float> v;
            if (!Binary(v, depth + 1, 0)) return false;
            out.insert(out.end(), v.begin(), v.end());
        } while (Accept(","));
        // Caps a flattened value at 65536 floats; a larger list fails.
        return out.size() <= 65536;
    }

    static bool Combine(std::vector<float>& a, const std::vector<float>& b, char op)
    {
        // Element-wise with scalar broadcast: {1,2,3} * 2 gives {2,4,6}, {1,2} + {3,4} gives
        // {4,6}, and sizes 2 and 3 fail.
        if (a.size() != b.size() && a.size() != 1 && b.size() != 1) return false;
        std::size_t n = std::max(a.size(), b.size());
        std::vector<float> r(n);
        for (std::size_t i = 0; i < n; ++i) {
            float x = a[a.size() == 1 ? 0 : i], y = b[b.size() == 1 ? 0 : i];
            r[i] = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
        }
        a = std::move(r);
        return true;
    }

    // level 0: sums, level 1: products.
    bool Binary(std::vector<float>& out, int depth, int level)
    {
        // Left-associative over single-character operators: 8 - 2 - 1 folds as (8 - 2) - 1 = 5,
        // and products bind tighter because each sum operand is a level-1 Binary.
        const char* ops = level == 0 ? "+-" : "*/";
        auto operand = [&](std::vector<float>& v) { return level == 0 ? Binary(v, depth, 1) : Unary(v, depth); };
        if (!operand(out)) return false;
        while (toks_[pos_].kind == TokenKind::Punct && toks_[pos_].text.size() == 1 && std::strchr(ops, toks_[pos_].text[0])) {
            char op = toks_[pos_++].text[0];
            std::vector<float> rhs;
            if (!operand(rhs) || !Combine(out, rhs, op)) return false;
        }
        return true;
    }

    bool Unary(std::vector<float>& out, int depth)
    {
        // Each nested group or unary sign adds to depth, so recursion stops with a failure beyond
        // kMaxNesting.
        if (depth > kMaxNesting) return false;
        if (Accept("-")) {
            if (!Unary(out, depth + 1)) return false;
            for (float& f : out) f = -f;
            return true;
        }
        if (Accept("+")) return Unary(out, depth + 1);
        const Token& t = toks_[pos_];
        if (t.kind == TokenKind::Number) {
            ++pos_;
            std::string s(t.text);
            // Hex literals skip suffix stripping because f is a hex digit; others drop trailing f,
            // h, l and u letters, so 1.5f reads as 1.5 and 10u as 10. Any unparsed remainder fails
            // the value.
            bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
            while (!hex && !s.empty() && std::strchr("fFhHlLuU", s.back())) s.pop_back();
            char* end = nullptr;
            double v = hex ? static_cast<double>(std::strtoull(s.c_str(), &end, 16)) : std::strtod(s.c_str(), &end);
            if (end != s.c_str() + s.size()) return false;
            out.push_back(static_cast<float>(v));
            return true;
        }
        if (t.Is("true") || t.Is("false")) {
            ++pos_;
            out.push_back(t.Is("true") ? 1.0f : 0.0f);
            return true;
        }
        // Parentheses may hold a comma list, so (1, 2) yields two values.
        if (Accept("(")) return List(out, depth + 1) && Accept(")");
        if (Accept("{")) {
            if (Accept("}")) return true;
            return List(out, depth + 1, true) && Accept("}");
        }
        // A numeric type name called like a function flattens its arguments without checking their
        // count: float3(1, 2, 3) gives {1,2,3}.
        if (t.kind == TokenKind::Identifier && ParseNumericName(t.text) && toks_[pos_ + 1].Is("(")) {
            pos_ += 2;
            return List(out, depth + 1) && Accept(")");
        }
        // A named constant splices in its stored values; an unknown name fails.
        if (t.kind == TokenKind::Identifier && names_) {
            auto named = names_->find(t.text);
            if (named == names_->end()) return false;
            ++pos_;
            out.insert(out.end(), named->second.begin(), named->second.end());
            return true;
        }
        return false;
    }
};

}  // namespace

// Linear search by exact, case-sensitive name that returns the first match, or null when none
// matches.
const Parameter* EffectDesc::FindParameter(std::string_view name) const
{
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Returns nullopt on any syntax, shape or size failure.
std::optional<std::vector<float>> EvaluateConstant(std::string_view expression, const NamedConstants* names)
{
    return ConstEval(expression, names).Run();
}

// Each call builds a fresh Parser, so no state carries over between effects.
ParseResult ParseEffect(std::string_view preprocessed) { return Parser(preprocessed).Run(); }

}  // namespace fx
