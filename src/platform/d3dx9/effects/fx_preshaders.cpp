/*
 * Moves chosen temporaries out of the pixel stage's GLSL text into a Preshader, then links them
 * into a vertex program. For each name, Mover finds its single line of the form "TYPE name =
 * EXPRESSION;". It scans the expression and recursively takes the temporaries it reads, failing on
 * any other variable, call or assignment. MovePreshaders then takes the parameter block text,
 * writes flat out/in declarations and assignment statements in the pixel program's order, and
 * deletes the varyings' declaration lines. LinkPreshaders renames the vertex program's main and
 * appends a new main that calls it and then runs the statements.
 */
#include "platform/d3dx9/effects/fx_preshaders.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

namespace fx {
namespace {

// The parameter block is found by plain text search; its instance line closes with "} fx_g;".
constexpr std::string_view kBlockName = "uniform FxGlobals";
constexpr std::string_view kVertexMain = "void main()";
// The vertex program's own main is renamed so that a new main can call it first.
constexpr std::string_view kMovedMain = "void fx_pre_main()";

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Types a flat varying may have.
bool IsVaryingType(std::string_view type)
{
    static constexpr std::string_view kTypes[] = {"float", "vec2", "vec3", "vec4", "int", "ivec2",
                                                  "ivec3", "ivec4", "uint", "uvec2", "uvec3", "uvec4"};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Functions and constructors a vertex program computes exactly as a pixel program does.
bool IsPureCallee(std::string_view name)
{
    // The expression may call only these names; a call to anything else, a function of the program
    // included, fails the move.
    static constexpr std::string_view kNames[] = {
        "float", "int", "uint", "bool", "vec2", "vec3", "vec4", "ivec2", "ivec3", "ivec4", "uvec2", "uvec3", "uvec4",
        "bvec2", "bvec3", "bvec4", "mat2", "mat3", "mat4", "radians", "degrees", "sin", "cos", "tan", "asin", "acos",
        "atan", "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "pow", "exp", "log", "exp2", "log2", "sqrt",
        "inversesqrt", "abs", "sign", "floor", "trunc", "round", "roundEven", "ceil", "fract", "mod", "min", "max",
        "clamp", "mix", "step", "smoothstep", "isnan", "isinf", "floatBitsToInt", "floatBitsToUint",
        "intBitsToFloat", "uintBitsToFloat", "length", "distance", "dot", "cross", "normalize", "reflect", "refract",
        "matrixCompMult", "outerProduct", "transpose", "determinant", "inverse", "lessThan", "lessThanEqual",
        "greaterThan", "greaterThanEqual", "equal", "notEqual", "any", "all", "not"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// One statement "TYPE name = EXPRESSION;" on a line of its own.
struct Declaration {
    std::size_t lineStart = 0, lineEnd = 0;  // the line, its newline excluded
    std::string type, expression;
};

// Where name is the start of a statement: a write to it (a whole declaration or a component).
std::vector<std::size_t> StatementsStartingWith(const std::string& glsl, const std::string& name)
{
    // An occurrence counts when the name is followed by a non-name character and, on its line, is
    // preceded only by whitespace, or by whitespace and one word. So "    float t1 = sin(x);" and
    // "    t1.x = 0.0;" count for t1, but "    y = t1 * 2.0;" does not.
    std::vector<std::size_t> starts;
    for (std::size_t at = glsl.find(name); at != std::string::npos; at = glsl.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if (end < glsl.size() && IsNameChar(glsl[end])) continue;
        std::size_t before = at;
        while (before > 0 && (glsl[before - 1] == ' ' || glsl[before - 1] == '\t')) --before;
        // "TYPE name" declares; a name first on its line is written.
        std::size_t typeStart = before;
        while (typeStart > 0 && IsNameChar(glsl[typeStart - 1])) --typeStart;
        std::size_t lineStart = typeStart;
        while (lineStart > 0 && (glsl[lineStart - 1] == ' ' || glsl[lineStart - 1] == '\t')) --lineStart;
        if (before == 0 || glsl[before - 1] == '\n' || lineStart == 0 || glsl[lineStart - 1] == '\n')
            starts.push_back(at);
    }
    return starts;
}

// The single declaration of name, written nowhere else.
bool FindDeclaration(const std::string& glsl, const std::string& name, Declaration& d)
{
    // A name written anywhere besides its declaration yields two starts and fails, as does a name
    // that never starts a statement.
    const std::vector<std::size_t> starts = StatementsStartingWith(glsl, name);
    if (starts.size() != 1) return false;
    const std::size_t at = starts.front();
    d.lineStart = glsl.rfind('\n', at);
    d.lineStart = d.lineStart == std::string::npos ? 0 : d.lineStart + 1;
    d.lineEnd = glsl.find('\n', at);
    if (d.lineEnd == std::string::npos) d.lineEnd = glsl.size();
    std::string_view head(glsl.data() + d.lineStart, at - d.lineStart);
    while (!head.empty() && (head.front() == ' ' || head.front() == '\t')) head.remove_prefix(1);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    const std::string_view tail(glsl.data() + at + name.size(), d.lineEnd - at - name.size());
    // The form must be exact: one space on each side of "=" and ";" as the line's last character.
    // For "    float t2 = t1 * 0.5;" this gives type "float" and expression "t1 * 0.5". A bare
    // write "t2 = ..." has an empty head and fails.
    if (head.empty() || tail.substr(0, 3) != " = " || tail.back() != ';') return false;
    d.type = std::string(head);
    d.expression = std::string(tail.substr(3, tail.size() - 4));
    return true;
}

// Holds a reference to the GLSL text, which must outlive it. visiting_ is never emptied, so
// reaching a name that is still being taken, as in a cycle, fails instead of recursing without
// end.
class Mover {
public:
    Mover(const std::string& glsl, const std::vector<std::string>& names) : glsl_(glsl), moved_(names.begin(), names.end()) {}

    // Adds name and the temporaries it reads; false when it reads anything a vertex program
    // would not compute the same.
    bool Take(const std::string& name, bool varying)
    {
        if (taken_.count(name)) return true;
        if (!visiting_.insert(name).second) return false;
        Declaration d;
        if (!FindDeclaration(glsl_, name, d)) return false;
        if (varying && !IsVaryingType(d.type)) return false;
        const std::string& e = d.expression;
        for (std::size_t i = 0; i < e.size();) {
            const char c = e[i];
            // Number literals are skipped whole, with suffixes and exponents, so "1.5e-3" or "2u"
            // is never taken for a name.
            if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < e.size() && std::isdigit(static_cast<unsigned char>(e[i + 1])))) {
                // A number, its exponent's sign included.
                for (++i; i < e.size(); ++i) {
                    if (IsNameChar(e[i]) || e[i] == '.') continue;
                    if ((e[i] == '+' || e[i] == '-') && (e[i - 1] == 'e' || e[i - 1] == 'E')) continue;
                    break;
                }
                continue;
            }
            if (!IsNameChar(c)) {
                // A lone "=" that is not part of "==", "!=", "<=" or ">=" is an assignment inside
                // the expression, which fails the move.
                if (c == '=' && (i + 1 >= e.size() || e[i + 1] != '=') && (i == 0 || std::string_view("=!<>").find(e[i - 1]) == std::string_view::npos))
                    return false;
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < e.size() && IsNameChar(e[end])) ++end;
            const std::string word = e.substr(i, end - i);
            const bool member = i > 0 && e[i - 1] == '.';
            std::size_t next = end;
            while (next < e.size() && e[next] == ' ') ++next;
            const bool call = next < e.size() && e[next] == '(';
            i = end;
            // Members after "." (swizzles, and fields of the fx_g block) need nothing. fx_g itself
            // is the parameter block, which the vertex program gets through globals.
            if (member || word == "fx_g" || word == "true" || word == "false") continue;
            if (call) {
                if (!IsPureCallee(word)) return false;
                continue;
            }
            // Any other bare word must itself be a declaration of the required form. Locals,
            // inputs and loop counters fail here, unless they happen to be declared once in that
            // form.
            if (!Take(word, moved_.count(word) > 0)) return false;
        }
        // A name is recorded only after all of its reads succeed.
        taken_[name] = {varying, d};
        return true;
    }

    struct Statement {
        bool varying = false;
        Declaration declaration;
    };
    const std::map<std::string, Statement>& Taken() const { return taken_; }

private:
    const std::string& glsl_;
    std::set<std::string> moved_, visiting_;
    std::map<std::string, Statement> taken_;
};

}  // namespace

std::vector<std::string> MovePreshaders(std::string& glsl, const std::vector<std::string>& names, Preshader& preshader)
{
    std::vector<std::string> failed;
    // afterBlock is the newline that ends the "} fx_g;" line. When the block is missing, every
    // name fails.
    const std::size_t block = glsl.find(kBlockName);
    const std::size_t closing = block == std::string::npos ? block : glsl.find("} fx_g;", block);
    const std::size_t afterBlock = closing == std::string::npos ? closing : glsl.find('\n', closing);
    // A parameter block of structures would need their declarations as well.
    const bool structures = glsl.find("struct ") != std::string::npos;
    Mover mover(glsl, names);
    for (const std::string& name : names)
        if (afterBlock == std::string::npos || structures || !mover.Take(name, true)) failed.push_back(name);
    // Returning here leaves glsl and preshader untouched.
    if (!failed.empty()) return failed;
    // The statements in the order the pixel program has them, which defines before it reads.
    Preshader p;
    std::string inputs;
    std::vector<std::pair<std::size_t, std::string>> lines;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;  // only the varyings' declarations go
    // The map iterates by name, not by position; lines are sorted by position below.
    for (const auto& [name, taken] : mover.Taken()) {
        const Declaration& d = taken.declaration;
        // A declaration before the end of the block is not function code. Every name is then
        // returned as failed, before anything is changed.
        if (d.lineStart <= afterBlock) return names;  // not code of a function
        // A temporary taken only as a dependency keeps its declaration in the pixel program and is
        // also declared in the vertex statements.
        if (!taken.varying) {
            lines.emplace_back(d.lineStart, "    " + d.type + " " + name + " = " + d.expression + ";\n");
            continue;
        }
        p.outputs += "flat out " + d.type + " " + name + ";\n";
        inputs += "flat in " + d.type + " " + name + ";\n";
        // In the vertex program the varying is assigned to the flat output. Its pixel declaration
        // line is removed, so pixel code reads the flat input of the same name.
        lines.emplace_back(d.lineStart, "    " + name + " = " + d.expression + ";\n");
        cuts.emplace_back(d.lineStart, std::min(d.lineEnd + 1, glsl.size()));
    }
    // Sorting by line start restores the pixel program's order, so each statement follows the ones
    // it reads.
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) p.statements += line.second;
    // globals runs from the start of the line holding the block name through the "} fx_g;" line.
    const std::size_t blockStart = glsl.rfind('\n', block) == std::string::npos ? 0 : glsl.rfind('\n', block) + 1;
    p.globals = glsl.substr(blockStart, afterBlock - blockStart) + "\n";
    std::sort(cuts.begin(), cuts.end());
    // The flat inputs go right after the block, ahead of any function that reads them.
    std::string out = glsl.substr(0, afterBlock + 1) + inputs;
    std::size_t copied = afterBlock + 1;
    // Each cut is a distinct whole line, so sorted cuts never overlap; the text between them is
    // copied unchanged.
    for (const auto& [from, to] : cuts) {
        out.append(glsl, copied, from - copied);
        copied = to;
    }
    out.append(glsl, copied, std::string::npos);
    glsl = std::move(out);
    preshader = std::move(p);
    return failed;
}

// With nothing to link, or with no "void main()" found, the vertex text is returned unchanged. The
// last "void main()" is renamed. The block is appended only when the vertex text lacks one of that
// name; otherwise the existing block is used as it is.
std::string LinkPreshaders(const std::string& vertexGlsl, const Preshader& preshader)
{
    if (preshader.Empty()) return vertexGlsl;
    std::string out = vertexGlsl;
    const std::size_t main = out.rfind(kVertexMain);
    if (main == std::string::npos) return vertexGlsl;
    out.replace(main, kVertexMain.size(), kMovedMain);
    if (out.find(kBlockName) == std::string::npos) out += "\n" + preshader.globals;
    out += preshader.outputs + "\nvoid main()\n{\n    fx_pre_main();\n" + preshader.statements + "}\n";
    return out;
}

}  // namespace fx
