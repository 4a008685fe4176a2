#include "platform/d3dx9/effects/fx_preprocessor.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

namespace fx {
namespace {

// Budgets that keep self-multiplying macros from eating the machine.
constexpr std::size_t kMaxOutputBytes = 1u << 20;
// Text that macros produce, counted again at every level of expansion it passes: what a
// nesting of calls that double their argument costs (each level copies the whole of it),
// long before the output is full. Sources with many macros produce a few kilobytes.
constexpr std::size_t kMaxMacroOutputBytes = 128u << 10;
// Each macro expansion and each argument expansion adds one level of Expand, so this also bounds
// the C++ stack those recursions use.
constexpr int kMaxExpansionDepth = 128;
// Tokens looked at while expanding, emitted or not: macros whose results are thrown away
// (an empty body that takes its argument twice, nested) would otherwise work without end.
// A source of plain text as large as the output may be takes a quarter of it.
constexpr std::size_t kMaxExpansionWork = 4u << 20;
// Open #if groups within one source; each included file runs with its own stack.
constexpr std::size_t kMaxConditionalDepth = 256;

enum class TokKind { Ident, Number, String, Space, Punct };

struct Tok {
    Tok(TokKind k, std::string t) : kind(k), text(std::move(t)) {}

    TokKind kind;
    std::string text;
    // A macro's own name met while that macro expands is left as it is for good: carried
    // out through an argument into another macro's body, it must not expand there either,
    // or `#define X X + 1` would grow by one `+ 1` per macro it passes through.
    bool painted = false;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// Newlines are not spaces here, because Tokenize only ever sees one logical line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// The tokens' texts concatenate back to the input exactly, so Join after Expand reproduces
// unchanged text, whitespace included.
std::vector<Tok> Tokenize(std::string_view s)
{
    std::vector<Tok> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        std::size_t start = i;
        if (IsSpace(c)) {
            while (i < s.size() && IsSpace(s[i])) ++i;
            out.push_back({TokKind::Space, std::string(s.substr(start, i - start))});
        } else if (IsIdentStart(c)) {
            while (i < s.size() && IsIdentChar(s[i])) ++i;
            out.push_back({TokKind::Ident, std::string(s.substr(start, i - start))});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            ++i;
            while (i < s.size()) {
                char d = s[i];
                // A sign continues a number only right after e or E and never in a hex literal, so
                // 1e-3 is one token while 0x1e-3 is 0x1e, -, 3; letters and dots are absorbed too,
                // so 1.5f and 10u stay whole.
                if ((d == '+' || d == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E') &&
                    !(s[start] == '0' && start + 1 < s.size() && (s[start + 1] == 'x' || s[start + 1] == 'X'))) {
                    ++i;
                } else if (IsIdentChar(d) || d == '.') {
                    ++i;
                } else {
                    break;
                }
            }
            out.push_back({TokKind::Number, std::string(s.substr(start, i - start))});
        } else if (c == '"') {
            ++i;
            while (i < s.size() && s[i] != '"') i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
            i = std::min(i + 1, s.size());
            out.push_back({TokKind::String, std::string(s.substr(start, i - start))});
        } else if (c == '#' && i + 1 < s.size() && s[i + 1] == '#') {
            i += 2;
            out.push_back({TokKind::Punct, "##"});
        } else {
            ++i;
            out.push_back({TokKind::Punct, std::string(1, c)});
        }
    }
    return out;
}

// function is set only by a '(' directly after the name in #define; object-like macros have no
// params.
struct Macro {
    bool function = false;
    std::vector<std::string> params;
    std::vector<Tok> body;
};

struct Line {
    std::string text;
    int number = 0;         // first physical line, 1-based
    int extraNewlines = 0;  // physical lines folded into this one
};

// Joins continuation lines and blanks comments out; strings are kept whole.
bool SplitLines(std::string_view src, std::vector<Line>& lines, std::string& error)
{
    // endLine starts the next Line at the already incremented physical count, so its number is
    // 1-based and points at its own first line.
    Line cur;
    int physical = 1;
    cur.number = 1;
    auto endLine = [&] {
        lines.push_back(std::move(cur));
        cur = Line{};
        cur.number = physical;
    };
    std::size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        // A backslash before LF or CRLF joins the next physical line to this one; extraNewlines
        // records it so Run can put the newline back after the joined text.
        if (c == '\\' && i + 1 < src.size() && (src[i + 1] == '\n' || (src[i + 1] == '\r' && i + 2 < src.size() && src[i + 2] == '\n'))) {
            i += src[i + 1] == '\n' ? 2 : 3;
            ++physical;
            ++cur.extraNewlines;
        } else if (c == '\n') {
            ++i;
            ++physical;
            endLine();
        } else if (c == '\r') {
            ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            int openedAt = physical;
            i += 2;
            cur.text += ' ';
            bool closed = false;
            while (i < src.size()) {
                if (src[i] == '*' && i + 1 < src.size() && src[i + 1] == '/') {
                    i += 2;
                    closed = true;
                    break;
                }
                if (src[i] == '\n') {
                    ++physical;
                    endLine();
                }
                ++i;
            }
            if (!closed) {
                error = "line " + std::to_string(openedAt) + ": unterminated comment";
                return false;
            }
        } else if (c == '"') {
            std::size_t start = i++;
            while (i < src.size() && src[i] != '"' && src[i] != '\n') i += (src[i] == '\\' && i + 1 < src.size()) ? 2 : 1;
            if (i < src.size() && src[i] == '"') ++i;
            cur.text.append(src.substr(start, i - start));
        } else {
            cur.text += c;
            ++i;
        }
    }
    // The text after the last newline, even when empty, is a line of its own.
    lines.push_back(std::move(cur));
    return true;
}

// error keeps the first failure only, and every expansion loop checks it, so one failure stops all
// work of the run.
class Preprocessor {
public:
    std::map<std::string, Macro, std::less<>> macros;
    std::string error;
    // Bytes of every emitted token, counted at each expansion level they pass through.
    std::size_t produced = 0;
    std::size_t producedByMacros = 0;
    // Tokens visited, charged through Charge.
    std::size_t work = 0;

    bool Fail(std::string message)
    {
        if (error.empty()) error = std::move(message);
        return false;
    }

    bool Charge(std::size_t tokens)
    {
        work += tokens;
        if (work > kMaxExpansionWork) return Fail("macro expansion too large");
        return true;
    }

    // Rescans tokens and replaces each macro name not in disabled; the replacement is expanded
    // again with that name pushed onto disabled, which stops recursion at self-references. Tokens
    // copied unchanged at depth 0 count only toward produced, while everything at deeper levels
    // also counts toward producedByMacros.
    std::vector<Tok> Expand(const std::vector<Tok>& in, std::vector<std::string>& disabled, int depth)
    {
        std::vector<Tok> out;
        if (depth > kMaxExpansionDepth) {
            Fail("macro expansion too deep");
            return out;
        }
        // Each token visited costs one unit of work, and the loop stops as soon as any failure is
        // recorded.
        for (std::size_t i = 0; i < in.size() && error.empty() && Charge(1); ++i) {
            const Tok& t = in[i];
            // A painted token never expands again, even once its macro has left disabled.
            auto it = t.kind == TokKind::Ident && !t.painted ? macros.find(t.text) : macros.end();
            if (it == macros.end()) {
                Emit(out, t, depth > 0);
                continue;
            }
            // With #define X X + 1, X becomes X + 1, and the inner X comes out painted and stays
            // as it is in every later rescan.
            if (std::find(disabled.begin(), disabled.end(), t.text) != disabled.end()) {
                Tok kept = t;
                kept.painted = true;
                Emit(out, std::move(kept), depth > 0);
                continue;
            }
            const Macro& m = it->second;
            std::vector<Tok> replaced;
            if (!m.function) {
                replaced = Paste(m.body);
            } else {
                std::size_t j = i + 1;
                while (j < in.size() && in[j].kind == TokKind::Space) ++j;
                // A function-like macro's name not followed by '' (spaces allowed) is ordinary
                // text.
                if (j >= in.size() || in[j].text != "(") {
                    Emit(out, t, depth > 0);
                    continue;
                }
                // Only commas at parenthesis level 1 split arguments, so F(a, (b, c)) has two;
                // arguments keep their raw tokens, spaces included.
                std::vector<std::vector<Tok>> args(1);
                int level = 1;
                ++j;
                for (; j < in.size(); ++j) {
                    const std::string& s = in[j].text;
                    if (in[j].kind == TokKind::Punct && s == "(") ++level;
                    if (in[j].kind == TokKind::Punct && s == ")" && --level == 0) break;
                    if (in[j].kind == TokKind::Punct && s == "," && level == 1) {
                        args.emplace_back();
                        continue;
                    }
                    args.back().push_back(in[j]);
                }
                // The tokens scanned for the call are charged as work even when the call then
                // fails.
                if (!Charge(j - i)) return out;
                if (j >= in.size()) {
                    Fail("unterminated call of macro '" + t.text + "'");
                    return out;
                }
                // F() counts as zero arguments for a macro with no parameters, and as one empty
                // argument for a macro with one parameter.
                bool noArgs = args.size() == 1 && std::all_of(args[0].begin(), args[0].end(), [](const Tok& a) { return a.kind == TokKind::Space; });
                if (noArgs && m.params.empty()) args.clear();
                if (args.size() != m.params.size()) {
                    Fail("macro '" + t.text + "' takes " + std::to_string(m.params.size()) + " arguments, " +
                         std::to_string(args.size()) + " given");
                    return out;
                }
                replaced = Substitute(m, args, disabled, depth);
                // Continues after the call's closing ')'.
                i = j;
            }
            // The name stays disabled only while its own replacement is rescanned; later
            // occurrences in the input expand normally.
            disabled.push_back(t.text);
            std::vector<Tok> expanded = Expand(replaced, disabled, depth + 1);
            disabled.pop_back();
            for (Tok& e : expanded) Emit(out, std::move(e), true);
        }
        return out;
    }

    // byMacro: the token comes out of a macro's expansion rather than from the source line.
    void Emit(std::vector<Tok>& out, Tok t, bool byMacro)
    {
        // Bytes are counted before the limit check, so a token that breaks a budget is counted but
        // not appended.
        produced += t.text.size();
        if (byMacro) producedByMacros += t.text.size();
        if (produced > kMaxOutputBytes || producedByMacros > kMaxMacroOutputBytes) {
            Fail("macro expansion too large");
            return;
        }
        out.push_back(std::move(t));
    }

    static std::vector<Tok> Trim(std::vector<Tok> v)
    {
        while (!v.empty() && v.back().kind == TokKind::Space) v.pop_back();
        std::size_t k = 0;
        while (k < v.size() && v[k].kind == TokKind::Space) ++k;
        v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k));
        return v;
    }

    // Builds a function-like macro's replacement: #param becomes a string literal of the raw
    // argument, a parameter next to ## gets its raw trimmed argument, any other parameter gets its
    // argument fully expanded, and Paste then joins the ## operands.
    std::vector<Tok> Substitute(const Macro& m, const std::vector<std::vector<Tok>>& args,
                                std::vector<std::string>& disabled, int depth)
    {
        auto paramIndex = [&](const Tok& t) -> int {
            if (t.kind != TokKind::Ident) return -1;
            auto p = std::find(m.params.begin(), m.params.end(), t.text);
            return p == m.params.end() ? -1 : static_cast<int>(p - m.params.begin());
        };
        // Returns the nearest non-space body token from k in direction dir (+1 or -1), or null at
        // either end.
        auto neighbour = [&](std::size_t k, int dir) -> const Tok* {
            for (std::ptrdiff_t n = static_cast<std::ptrdiff_t>(k) + dir; n >= 0 && n < static_cast<std::ptrdiff_t>(m.body.size()); n += dir)
                if (m.body[static_cast<std::size_t>(n)].kind != TokKind::Space) return &m.body[static_cast<std::size_t>(n)];
            return nullptr;
        };
        // An argument is expanded once, however often its parameter appears; every
        // expansion sees the same disabled macros, so the tokens are the same.
        std::vector<std::optional<std::vector<Tok>>> expandedArgs(args.size());
        std::vector<Tok> out;
        for (std::size_t k = 0; k < m.body.size() && error.empty() && Charge(1); ++k) {
            const Tok& t = m.body[k];
            // # followed by a parameter (spaces allowed between them) stringizes it. For example,
            // with #define S(x) #x, S( a "b" ) gives "a \"b\"", with inner spaces kept as written;
            // # before anything else is copied as text.
            if (t.kind == TokKind::Punct && t.text == "#") {
                const Tok* next = neighbour(k, 1);
                int p = next ? paramIndex(*next) : -1;
                if (p >= 0) {
                    std::string s = "\"";
                    for (const Tok& a : Trim(args[static_cast<std::size_t>(p)])) {
                        for (char c : a.text) {
                            if (c == '"' || c == '\\') s += '\\';
                            s += c;
                        }
                    }
                    out.push_back({TokKind::String, s + "\""});
                    while (&m.body[k] != next) ++k;
                    continue;
                }
            }
            int p = paramIndex(t);
            if (p < 0) {
                out.push_back(t);
                continue;
            }
            const Tok* before = neighbour(k, -1);
            const Tok* after = neighbour(k, 1);
            bool pasted = (before && before->text == "##") || (after && after->text == "##");
            const std::size_t a = static_cast<std::size_t>(p);
            std::vector<Tok> trimmed;
            const std::vector<Tok>* arg = &trimmed;
            if (pasted) {
                trimmed = Trim(args[a]);
            } else {
                // The expansion is cached in expandedArgs so a parameter used several times costs
                // one expansion.
                if (!expandedArgs[a]) expandedArgs[a] = Expand(Trim(args[a]), disabled, depth + 1);
                arg = &*expandedArgs[a];
            }
            // Inserting an argument's tokens is charged as work, which bounds bodies that repeat a
            // large argument.
            if (!Charge(arg->size())) break;
            out.insert(out.end(), arg->begin(), arg->end());
        }
        return Paste(out);
    }

    // Joins the tokens on either side of each ##, dropping the spaces around it, and retokenizes
    // the result. So x ## 1 gives the identifier x1, while + ## + gives two '+' tokens, because
    // Tokenize has no two-character operator other than ##. A ## with nothing after it is simply
    // removed.
    static std::vector<Tok> Paste(const std::vector<Tok>& in)
    {
        std::vector<Tok> out;
        for (std::size_t k = 0; k < in.size(); ++k) {
            if (in[k].kind == TokKind::Punct && in[k].text == "##") {
                while (!out.empty() && out.back().kind == TokKind::Space) out.pop_back();
                std::size_t n = k + 1;
                while (n < in.size() && in[n].kind == TokKind::Space) ++n;
                if (n < in.size()) {
                    std::string joined = (out.empty() ? std::string() : out.back().text) + in[n].text;
                    if (!out.empty()) out.pop_back();
                    std::vector<Tok> re = Tokenize(joined);
                    out.insert(out.end(), re.begin(), re.end());
                    k = n;
                }
                continue;
            }
            out.push_back(in[k]);
        }
        return out;
    }

    // #if expressions: integer arithmetic over the expanded tokens.
    struct Eval {
        std::vector<Tok> toks;
        std::size_t pos = 0;
        std::string err;

        // Skips spaces and returns an empty string at the end of the tokens.
        std::string Peek()
        {
            while (pos < toks.size() && toks[pos].kind == TokKind::Space) ++pos;
            if (pos >= toks.size()) return {};
            // Two-character operators arrive as single characters from the tokenizer.
            std::string s = toks[pos].text;
            if (toks[pos].kind == TokKind::Punct && pos + 1 < toks.size() && toks[pos + 1].kind == TokKind::Punct) {
                std::string two = s + toks[pos + 1].text;
                static const char* ops[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
                for (const char* op : ops)
                    if (two == op) return two;
            }
            return s;
        }
        // Advances past two Punct tokens when Peek glued them into one operator; ## is already a
        // single token.
        void Take(const std::string& op) { pos += op.size() == 2 && op != "##" && toks[pos].kind == TokKind::Punct ? 2 : 1; }
        bool Accept(const std::string& op)
        {
            if (Peek() != op) return false;
            Take(op);
            return true;
        }

        // depth bounds nested parentheses and unary operators at 200 levels.
        int64_t Primary(int depth)
        {
            if (depth > 200) {
                err = "expression too deep";
                return 0;
            }
            std::string t = Peek();
            if (t.empty()) {
                err = "missing operand";
                return 0;
            }
            if (Accept("(")) {
                int64_t v = Ternary(depth + 1);
                if (!Accept(")")) err = "missing ')'";
                return v;
            }
            if (Accept("!")) return !Primary(depth + 1);
            // Negation goes through uint64_t so that the most negative value wraps instead of
            // overflowing.
            if (Accept("-")) return static_cast<int64_t>(0ull - static_cast<uint64_t>(Primary(depth + 1)));
            if (Accept("+")) return Primary(depth + 1);
            if (Accept("~")) return ~Primary(depth + 1);
            const Tok& tok = toks[pos];
            ++pos;
            // Identifiers still present after expansion evaluate to 0.
            if (tok.kind == TokKind::Ident) return 0;  // unknown names count as 0
            if (tok.kind == TokKind::Number) {
                // u/U/l/L suffixes are dropped. A leading 0x means hex and a leading 0 means
                // octal, so 0x1F is 31, 017 is 15, and 08, 0x or 1.5 are rejected as bad numbers.
                std::string digits = tok.text;
                while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' || digits.back() == 'L'))
                    digits.pop_back();
                uint64_t v = 0;
                int base = 10;
                std::size_t k = 0;
                if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
                    base = 16;
                    k = 2;
                } else if (digits.size() > 1 && digits[0] == '0') {
                    base = 8;
                    k = 1;
                }
                if (k >= digits.size() && base == 16) err = "bad number '" + tok.text + "'";
                for (; k < digits.size(); ++k) {
                    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[k])));
                    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
                    if (d >= base) {
                        err = "bad number '" + tok.text + "' in #if";
                        return 0;
                    }
                    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
                }
                return static_cast<int64_t>(v);
            }
            err = "unexpected '" + tok.text + "' in #if";
            return 0;
        }

        // A higher value binds tighter; 0 means the token is not a binary operator, which ends the
        // current expression.
        int Precedence(const std::string& op)
        {
            static const std::pair<const char*, int> table[] = {
                {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7},
                {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
            for (const auto& [name, prec] : table)
                if (op == name) return prec;
            return 0;
        }

        // Precedence climbing: the right operand is parsed at prec + 1, so equal operators group
        // to the left. For 8 - 3 - 2, the right operand of the first - stops at the second -,
        // giving 5 and then 3.
        int64_t Binary(int minPrec, int depth)
        {
            int64_t lhs = Primary(depth + 1);
            while (err.empty()) {
                std::string op = Peek();
                int prec = Precedence(op);
                if (prec == 0 || prec < minPrec) break;
                Take(op);
                int64_t rhs = Binary(prec + 1, depth + 1);
                uint64_t a = static_cast<uint64_t>(lhs), b = static_cast<uint64_t>(rhs);
                // Both operands are parsed and computed even for && and ||, so a division by zero
                // on the unused side still fails.
                if ((op == "/" || op == "%") && rhs == 0) {
                    err = "division by zero in #if";
                    return 0;
                }
                // Division by -1 is handled apart because INT64_MIN / -1 overflows; the quotient
                // is the wrapped negation and the remainder is 0.
                if ((op == "/" || op == "%") && rhs == -1) {
                    lhs = op == "/" ? static_cast<int64_t>(0ull - a) : 0;
                    continue;
                }
                if (op == "||") lhs = lhs || rhs;
                else if (op == "&&") lhs = lhs && rhs;
                else if (op == "|") lhs = static_cast<int64_t>(a | b);
                else if (op == "^") lhs = static_cast<int64_t>(a ^ b);
                else if (op == "&") lhs = static_cast<int64_t>(a & b);
                else if (op == "==") lhs = lhs == rhs;
                else if (op == "!=") lhs = lhs != rhs;
                else if (op == "<") lhs = lhs < rhs;
                else if (op == ">") lhs = lhs > rhs;
                else if (op == "<=") lhs = lhs <= rhs;
                else if (op == ">=") lhs = lhs >= rhs;
                else if (op == "<<") lhs = static_cast<int64_t>(a << (b & 63));
                else if (op == ">>") lhs = lhs >> (b & 63);
                else if (op == "+") lhs = static_cast<int64_t>(a + b);
                else if (op == "-") lhs = static_cast<int64_t>(a - b);
                else if (op == "*") lhs = static_cast<int64_t>(a * b);
                else if (op == "/") lhs = lhs / rhs;
                else lhs = lhs % rhs;
            }
            return lhs;
        }

        // The condition is parsed at the lowest precedence, both branches are evaluated, and
        // nested ?: groups to the right.
        int64_t Ternary(int depth)
        {
            int64_t c = Binary(1, depth);
            if (err.empty() && Accept("?")) {
                int64_t a = Ternary(depth + 1);
                if (!Accept(":")) err = "missing ':' in #if";
                int64_t b = Ternary(depth + 1);
                return c ? a : b;
            }
            return c;
        }
    };

    // Resolves defined on the raw tokens, so the names it tests are not expanded. It then expands
    // and evaluates the rest and treats leftover tokens as an error. Failures go through Fail, so
    // the caller reads the message from error.
    std::optional<bool> EvaluateCondition(std::string_view expr)
    {
        // defined X / defined(X) are answered before macros expand.
        std::vector<Tok> toks = Tokenize(expr), resolved;
        for (std::size_t i = 0; i < toks.size(); ++i) {
            if (toks[i].kind == TokKind::Ident && toks[i].text == "defined") {
                std::size_t j = i + 1;
                auto skip = [&] {
                    while (j < toks.size() && toks[j].kind == TokKind::Space) ++j;
                };
                skip();
                bool paren = j < toks.size() && toks[j].text == "(";
                if (paren) {
                    ++j;
                    skip();
                }
                if (j >= toks.size() || toks[j].kind != TokKind::Ident) {
                    Fail("defined needs a name");
                    return std::nullopt;
                }
                bool isDefined = macros.count(toks[j].text) != 0;
                ++j;
                if (paren) {
                    skip();
                    if (j >= toks.size() || toks[j].text != ")") {
                        Fail("missing ')' after defined");
                        return std::nullopt;
                    }
                    ++j;
                }
                resolved.push_back({TokKind::Number, isDefined ? "1" : "0"});
                // Makes the loop's ++i land on the token after defined's operand.
                i = j - 1;
                continue;
            }
            resolved.push_back(toks[i]);
        }
        std::vector<std::string> disabled;
        Eval e;
        e.toks = Expand(resolved, disabled, 0);
        // An expansion failure has already been recorded in error by Expand.
        if (!error.empty()) return std::nullopt;
        int64_t v = e.Ternary(0);
        if (e.err.empty() && !e.Peek().empty()) e.err = "unexpected '" + e.Peek() + "' in #if";
        if (!e.err.empty()) {
            Fail(e.err);
            return std::nullopt;
        }
        return v != 0;
    }

    // Object-like or function-like is decided by a '(' right after the name; a space before it
    // makes the parenthesis part of the body. A redefinition replaces the old macro silently.
    bool Define(std::string_view rest)
    {
        std::size_t i = 0;
        while (i < rest.size() && IsSpace(rest[i])) ++i;
        std::size_t start = i;
        if (i >= rest.size() || !IsIdentStart(rest[i])) return Fail("#define needs a name");
        while (i < rest.size() && IsIdentChar(rest[i])) ++i;
        std::string name(rest.substr(start, i - start));
        Macro m;
        if (i < rest.size() && rest[i] == '(') {
            m.function = true;
            // The parameter list ends at the first ')'; any punctuation in it other than a comma
            // is rejected, including ....
            std::size_t close = rest.find(')', i);
            if (close == std::string_view::npos) return Fail("missing ')' in #define " + name);
            for (const Tok& t : Tokenize(rest.substr(i + 1, close - i - 1))) {
                if (t.kind == TokKind::Ident) {
                    m.params.push_back(t.text);
                } else if (t.kind == TokKind::Punct && t.text != ",") {
                    return Fail("bad parameter list in #define " + name);
                }
            }
            i = close + 1;
        }
        // The body is trimmed so that spaces around it never reach the output.
        m.body = Trim(Tokenize(rest.substr(i)));
        macros[name] = std::move(m);
        return true;
    }

    static std::string Join(const std::vector<Tok>& toks)
    {
        std::string s;
        for (const Tok& t : toks) s += t.text;
        return s;
    }
};

// One entry per open #if group; parentActive says whether the text around the group is kept.
struct Conditional {
    bool parentActive;
    bool taken;  // some branch of this group was already selected
    bool active;
    bool sawElse;
};

std::string_view TrimView(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}


// Runs the directives and expands the lines of one source (the top one or an included file)
// into out; included files share the macros of the whole run.
class SourceRun {
public:
    SourceRun(Preprocessor& pp, IncludeHandler* include) : pp_(pp), include_(include) {}

    bool Run(std::string_view source, const void* handle, int depth, std::string& out, std::string& error)
    {
        std::vector<Line> lines;
        if (!SplitLines(source, lines, error)) return false;
        std::vector<Conditional> stack;
        auto active = [&] { return stack.empty() || stack.back().active; };

        for (const Line& line : lines) {
            std::string_view text = TrimView(line.text);
            auto fail = [&](const std::string& why) {
                error = "line " + std::to_string(line.number) + ": " + why;
                return false;
            };
            if (!text.empty() && text.front() == '#') {
                std::string_view rest = TrimView(text.substr(1));
                std::size_t n = 0;
                while (n < rest.size() && IsIdentChar(rest[n])) ++n;
                std::string_view directive = rest.substr(0, n);
                std::string_view arg = TrimView(rest.substr(n));
                if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
                    if (stack.size() >= kMaxConditionalDepth) return fail("conditionals nested too deep");
                    // A group opened inside a skipped branch is pushed inactive without evaluating
                    // its condition, so errors inside it go unreported.
                    bool parent = active();
                    bool value = false;
                    if (parent) {
                        if (directive == "if") {
                            auto v = pp_.EvaluateCondition(arg);
                            if (!v) return fail(pp_.error);
                            value = *v;
                        } else {
                            std::size_t k = 0;
                            while (k < arg.size() && IsIdentChar(arg[k])) ++k;
                            // Only the leading identifier is looked up; any text after it is
                            // ignored.
                            if (k == 0) return fail("#" + std::string(directive) + " needs a name");
                            bool defined = pp_.macros.count(arg.substr(0, k)) != 0;
                            value = directive == "ifdef" ? defined : !defined;
                        }
                    }
                    stack.push_back({parent, value, parent && value, false});
                } else if (directive == "elif") {
                    // An #elif after #else is rejected like one without #if.
                    if (stack.empty() || stack.back().sawElse) return fail("#elif without #if");
                    Conditional& c = stack.back();
                    bool value = false;
                    // The condition is evaluated only while no earlier branch was taken: in #if 1
                    // ... #elif X, X is never evaluated.
                    if (c.parentActive && !c.taken) {
                        auto v = pp_.EvaluateCondition(arg);
                        if (!v) return fail(pp_.error);
                        value = *v;
                    }
                    c.active = c.parentActive && !c.taken && value;
                    c.taken = c.taken || c.active;
                } else if (directive == "else") {
                    if (stack.empty() || stack.back().sawElse) return fail("#else without #if");
                    Conditional& c = stack.back();
                    c.sawElse = true;
                    // #else is active only if no earlier branch of the group was taken, and it
                    // closes the group to further #elif or #else.
                    c.active = c.parentActive && !c.taken;
                    c.taken = true;
                } else if (directive == "endif") {
                    if (stack.empty()) return fail("#endif without #if");
                    stack.pop_back();
                } else if (!active()) {
                    // Other directives in a skipped branch are not looked at.
                } else if (directive == "define") {
                    if (!pp_.Define(arg)) return fail(pp_.error);
                } else if (directive == "undef") {
                    // The name ends at the first space or tab; undefining an unknown name does
                    // nothing.
                    pp_.macros.erase(std::string(arg.substr(0, std::min(arg.size(), arg.find_first_of(" \t")))));
                } else if (directive == "include") {
                    std::string why;
                    if (!Include(arg, handle, depth, out, why)) return fail(why);
                } else if (directive == "error") {
                    return fail("#error " + std::string(arg));
                } else if (directive == "pragma") {
                    // Packing and warning pragmas do not change the program; once is kept.
                    if (TrimView(arg) == "once" && handle) once_.push_back(handle);
                } else if (directive != "line" && !directive.empty()) {
                    // #line and a bare # are accepted and dropped; any other directive fails.
                    return fail("unknown directive #" + std::string(directive));
                }
            } else if (active()) {
                std::vector<std::string> disabled;
                std::vector<Tok> expanded = pp_.Expand(Tokenize(line.text), disabled, 0);
                if (!pp_.error.empty()) return fail(pp_.error);
                out += Preprocessor::Join(expanded);
            }
            out.append(static_cast<std::size_t>(1 + line.extraNewlines), '\n');
        }
        // Each file must close its own groups before it ends.
        if (!stack.empty()) {
            error = "missing #endif";
            return false;
        }
        return true;
    }

private:
    // Bounds the recursion of Include into Run.
    static constexpr int kMaxIncludeDepth = 32;
    // Files that include each other twice would otherwise open 2^depth times.
    static constexpr int kMaxIncludes = 1024;

    Preprocessor& pp_;
    IncludeHandler* include_;
    std::vector<const void*> once_;               // handles of files that asked for #pragma once
    std::vector<std::string> onceNames_;          // ... and the names they were opened by
    int includes_ = 0;

    // #include "name" or <name>: the file's text, preprocessed, on this one line.
    bool Include(std::string_view arg, const void* parent, int depth, std::string& out, std::string& error)
    {
        bool system = !arg.empty() && arg.front() == '<';
        char close = system ? '>' : '"';
        // The name must be closed by its matching delimiter; any text after the delimiter is
        // ignored.
        if (arg.size() < 2 || (arg.front() != '"' && !system) || arg.find(close, 1) == std::string_view::npos) {
            error = "#include needs a \"name\" or <name>";
            return false;
        }
        std::string name(arg.substr(1, arg.find(close, 1) - 1));
        if (!include_) {
            error = "#include is not supported (no include handler)";
            return false;
        }
        if (depth >= kMaxIncludeDepth) {
            error = "#include nested too deep";
            return false;
        }
        if (++includes_ > kMaxIncludes) {
            error = "more than " + std::to_string(kMaxIncludes) + " #include files";
            return false;
        }
        // The skip matches the name as written, so the same file reached under a different name is
        // opened again.
        if (std::find(onceNames_.begin(), onceNames_.end(), name) != onceNames_.end()) return true;
        std::string_view text;
        const void* handle = nullptr;
        if (!include_->Open(name, system, parent, text, handle)) {
            error = "cannot open #include \"" + name + "\"";
            return false;
        }
        std::string included, why;
        // The nested Run shares this SourceRun, so once_, onceNames_ and includes_ span the whole
        // run, while its conditional stack is new.
        bool ok = Run(text, handle, depth + 1, included, why);
        if (std::find(once_.begin(), once_.end(), handle) != once_.end()) onceNames_.push_back(name);
        // The handle is closed whether or not the included file succeeded.
        include_->Close(handle);
        if (!ok) {
            error = "in \"" + name + "\" " + why;
            return false;
        }
        // Newlines become spaces so that the whole included text sits on the #include line and
        // later line numbers stay right.
        std::replace(included.begin(), included.end(), '\n', ' ');
        out += included;
        return true;
    }
};

}  // namespace

// Each (name, value) pair is defined as if by #define name value before the source runs.
PreprocessResult Preprocess(std::string_view source, const std::vector<std::pair<std::string, std::string>>& defines,
                            IncludeHandler* include)
{
    PreprocessResult result;
    Preprocessor pp;
    for (const auto& [name, value] : defines) pp.Define(name + " " + value);
    SourceRun run(pp, include);
    result.ok = run.Run(source, nullptr, 0, result.text, result.error);
    // On failure the partial text is dropped and only error describes the result.
    if (!result.ok) result.text.clear();
    return result;
}

}  // namespace fx
