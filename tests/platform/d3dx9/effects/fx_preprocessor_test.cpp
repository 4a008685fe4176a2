/*
 * Tests `fx::Preprocess` by comparing its text with blank runs squashed, or by checking that its
 * error contains a given substring. The tests cover macro expansion, directives and `#if`
 * arithmetic checked against C results. They also check that line numbers survive, that budgets
 * stop exponential expansion and silent work, and that caller defines are applied. Includes are
 * served by an `IncludeHandler` that records which file opened which.
 */
#include "platform/d3dx9/effects/fx_preprocessor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One table row. A null `expected` means `Preprocess` must fail with `error` somewhere in its
// message.
struct ExpandCase {
    const char* name;
    const char* source;
    const char* expected;  // output with runs of blanks collapsed, or nullptr for an error
    const char* error;     // part of the error message
};

// Turns each run of spaces, tabs and newlines into one space and drops leading and trailing
// blanks. For example, "\n a\t\tb \n" becomes "a b".
std::string Squash(const std::string& s)
{
    std::string out;
    for (char c : s) {
        bool blank = c == ' ' || c == '\t' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Self-reference rows show that a macro is not expanded again inside its own expansion, even when
// it is reached through an argument. `I(P)` gives `P + 1 * 2` because the inner P stays. In the
// `P(y)` row, the argument next to `##` is pasted unexpanded (`y_x`), while its plain uses expand
// to `z`.
const ExpandCase kCases[] = {
    {"object macro", "#define N 4\nfloat a[N];", "float a[4];", nullptr},
    {"function macro", "#define MUL(a, b) ((a) * (b))\nx = MUL(1 + 2, y);", "x = ((1 + 2) * (y));", nullptr},
    {"nested macros", "#define A B + 1\n#define B 2\nA", "2 + 1", nullptr},
    {"self reference stops", "#define X X + 1\nX", "X + 1", nullptr},
    {"self reference through an argument", "#define X X + 1\n#define F(a) a, a\nF(X)", "X + 1, X + 1", nullptr},
    {"self reference through nested arguments", "#define X X + 1\n#define I(a) a\nI(I(I(X)))", "X + 1", nullptr},
    {"mutual reference through an argument", "#define P Q * 2\n#define Q P + 1\n#define I(a) a\nI(P) I(Q)", "P + 1 * 2 Q * 2 + 1", nullptr},
    {"paste", "#define CAT(a, b) a##b\nCAT(tex, 2D)", "tex2D", nullptr},
    {"argument used twice", "#define ONE 1\n#define TWICE(a) a a\nTWICE(TWICE(ONE))", "1 1 1 1", nullptr},
    {"argument pasted and expanded", "#define y z\n#define P(a) a##_x a a\nP(y)", "y_x z z", nullptr},
    {"stringize", "#define S(a) #a\nS(hi there)", "\"hi there\"", nullptr},
    {"macro name without call", "#define F(a) a\nF + 1", "F + 1", nullptr},
    {"comments", "a // b\n/* c\n d */ e", "a e", nullptr},
    {"continuation", "#define LONG 1 + \\\n 2\nLONG", "1 + 2", nullptr},
    {"ifdef else", "#define Q\n#ifdef Q\nyes\n#else\nno\n#endif", "yes", nullptr},
    {"ifndef", "#ifndef Q\nyes\n#endif", "yes", nullptr},
    {"if elif", "#define V 3\n#if V == 1\none\n#elif V > 2 && defined(V)\nbig\n#else\nother\n#endif", "big", nullptr},
    {"defined without parens", "#if defined V || !defined W\nok\n#endif", "ok", nullptr},
    {"unknown name is 0", "#if UNKNOWN\nno\n#else\nyes\n#endif", "yes", nullptr},
    {"nested skipped", "#if 0\n#if 1\nno\n#endif\n#include \"x\"\n#endif\nyes", "yes", nullptr},
    {"ternary and shifts", "#if (1 << 4) == 16 ? 1 : 0\nok\n#endif", "ok", nullptr},
    {"pragmas dropped", "#pragma pack_matrix(row_major)\n#pragma warning(disable: 3571)\nx", "x", nullptr},
    {"include refused", "#include \"common.fxh\"\n", nullptr, "#include is not supported"},
    {"missing endif", "#if 1\nx\n", nullptr, "missing #endif"},
    {"stray endif", "#endif\n", nullptr, "#endif without #if"},
    {"else twice", "#if 1\n#else\n#else\n#endif", nullptr, "#else without #if"},
    {"division by zero", "#if 1 / 0\n#endif", nullptr, "division by zero"},
    {"wrong argument count", "#define F(a, b) a\nF(1)", nullptr, "takes 2 arguments"},
    {"unterminated call", "#define F(a) a\nF(1", nullptr, "unterminated call"},
    {"unterminated comment", "a /* b", nullptr, "unterminated comment"},
    {"error directive", "#error stop here", nullptr, "#error stop here"},
    {"unknown directive", "#frobnicate", nullptr, "unknown directive"},
};

TEST(FxPreprocessor, ExpandsAndRefusesAsTheTableSays)
{
    for (const ExpandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        fx::PreprocessResult r = fx::Preprocess(c.source);
        if (c.expected) {
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(Squash(r.text), c.expected);
        } else {
            EXPECT_FALSE(r.ok);
            // Only a substring is matched, so rows can name the essential part of the message.
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

// #if arithmetic as a C preprocessor works it: each expression against its C value, the
// chains of one precedence level taken from the left. A and N, SIX are defined, B is not.
TEST(FxPreprocessor, ConditionsEvaluateAsCDoes)
{
    struct Case {
        const char* expr;
        int value;
    };
    // Each value follows C rules. "10 - 4 - 3" groups from the left to give 3, not 9. "-7 / 2"
    // truncates to -3. "0x10 + 010" is hex 16 plus octal 8, so 24. N expands textually, so "N - 3"
    // is 10 - 4 - 3 = 3.
    const Case cases[] = {
        {"10 - 4 - 3", 3},
        {"10-4-3", 3},
        {"100 / 10 / 5", 2},
        {"7 - 2 + 1", 6},
        {"2 * 3 % 4", 2},
        {"20 % 9 % 4", 2},
        {"64 >> 2 >> 1", 8},
        {"8>>1>>1", 2},
        {"1 << 2 << 3", 32},
        {"3 > 2 > 1", 0},
        {"1 == 2 == 0", 1},
        {"2 <= 2", 1},
        {"2<=2", 1},
        {"2 <= 1", 0},
        {"3 >= 3", 1},
        {"1 >= 2", 0},
        {"1>=2", 0},
        {"2 < 2", 0},
        {"3 > 3", 0},
        {"1<-1", 0},
        {"2 + 3 * 4", 14},
        {"2 * 3 + 4", 10},
        {"1 + 10 / 2 - 3 * 2", 0},
        {"1 || 0 && 0", 1},
        {"0 && 0 || 1", 1},
        {"2 == 2 && 2", 1},
        {"1 || 2 == 3", 1},
        {"3 > 2 == 0", 0},
        {"1 << 1 < 3", 1},
        {"1 << 2 + 1", 8},
        {"16 >> 1 + 1", 4},
        {"-3 + 5", 2},
        {"-(3 + 5)", -8},
        {"-2 * -3", 6},
        {"2 - -3", 5},
        {"-7 / 2", -3},
        {"-7 % 3", -1},
        {"!0 + 1", 2},
        {"!(1 - 1) * 3", 3},
        {"(2 + 3) * 4", 20},
        {"10 - (4 - 3)", 9},
        {"17 % 5", 2},
        {"1 != 2", 1},
        {"3 != 3", 0},
        {"1 + 1 == 2", 1},
        {"1 | 2 & 0", 1},
        {"1 ^ 1 | 1", 1},
        {"6 & 3 ^ 7", 5},
        {"defined(A) + defined B", 1},
        {"defined(A) * 5 - !defined(B)", 4},
        {"N - 3", 3},
        {"10 - SIX", 4},
        {"0 ? 1 : 2", 2},
        {"1 ? 2 : 3 + 1", 2},
        {"0x10 + 010", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const std::string e = c.expr, v = std::to_string(c.value);
        // The first `#if` checks the value against the expected one, with both sides parenthesised
        // so `==` cannot bind into either. The second checks its truth, so a correct run prints
        // "equal true" or "equal false".
        fx::PreprocessResult r = fx::Preprocess("#define A\n#define N 10 - 4\n#define SIX 2 * 3\n"
                                                "#if (" + e + ") == (" + v + ")\nequal\n#else\nunequal\n#endif\n"
                                                "#if " + e + "\ntrue\n#else\nfalse\n#endif\n");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Squash(r.text), c.value ? "equal true" : "equal false");
    }
}

TEST(FxPreprocessor, KeepsLineNumbersAndNamesTheLineOfAnError)
{
    fx::PreprocessResult r = fx::Preprocess("a\n/* x\ny */\n#define Q 1\nb\\\nc\nd");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 7);
    EXPECT_EQ(r.text.find('d'), r.text.rfind('\n', r.text.size() - 2) + 1);

    fx::PreprocessResult bad = fx::Preprocess("x\ny\n#include <a.h>\n");
    EXPECT_EQ(bad.error.rfind("line 3:", 0), 0u) << bad.error;
}

TEST(FxPreprocessor, ExponentialMacrosStopAtTheBudget)
{
    // A0 emits two tokens and each Ai doubles the one before, so A39 would be 2^40 tokens. It must
    // fail on the budget rather than try to produce them.
    std::string src = "#define A0 x x\n";
    for (int i = 1; i < 40; ++i)
        src += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
    src += "A39\n";
    fx::PreprocessResult r = fx::Preprocess(src);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
}

// Macros that take an argument several times and throw it away emit nothing, so only the
// work spent on them can stop a deep nesting of them.
std::string NestedCalls(int depth, const char* call)
{
    // For example, `NestedCalls(2, "G(")` gives "G(G(x))".
    std::string s;
    for (int i = 0; i < depth; ++i) s += call;
    s += "x";
    for (int i = 0; i < depth; ++i) s += ")";
    return s;
}

TEST(FxPreprocessor, ArgumentsUsedManyTimesExpandOncePerCall)
{
    struct Case {
        const char* name;
        const char* defines;
        const char* expected;
    } const cases[] = {
        {"two uses", "#define H(a, b)\n#define G(x) H(x, x)\n", ""},
        {"four uses", "#define H(a, b, c, d)\n#define G(x) H(x, x, x, x)\n", ""},
        {"kept and dropped", "#define H(a, b) a\n#define G(x) H(x, x)\n", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx::PreprocessResult r = fx::Preprocess(std::string(c.defines) + NestedCalls(120, "G("));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Squash(r.text), c.expected);
    }
}

TEST(FxPreprocessor, WorkThatEmitsNothingStopsAtTheBudget)
{
    // Each line emits nothing, but 1500 lines of 120-deep calls add up to enough work to exceed
    // the budget.
    std::string src = "#define H(a, b)\n#define G(x) H(x, x)\n";
    for (int i = 0; i < 1500; ++i) src += NestedCalls(120, "G(") + "\n";
    fx::PreprocessResult r = fx::Preprocess(src);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
}

// Each level of a nesting copies the whole text its argument grew to: the text macros
// produce is counted at every level, so a nesting that doubles stops long before the output
// is full, while plain text of more than that size and moderate macro use pass.
TEST(FxPreprocessor, TextThatMacrosMultiplyStopsAtTheBudgetButPlainTextOfThatSizePasses)
{
    struct Case {
        const char* name;
        std::string source;
        bool ok;
    };
    // 80 lines of 2500 "a " plus a newline is 400,080 bytes of plain text.
    std::string spaced;
    for (int line = 0; line < 80; ++line) {
        for (int i = 0; i < 2500; ++i) spaced += "a ";
        spaced += "\n";
    }
    // H is undefined, so each level of G doubles the text. 40 levels means 2^40 copies of x and
    // must fail, while 10 levels is 1024 copies and passes.
    const Case cases[] = {
        {"a call that doubles, nested 40 deep", "#define G(x) H(x, x)\n" + NestedCalls(40, "G("), false},
        {"a call that doubles, nested 10 deep", "#define G(x) H(x, x)\n" + NestedCalls(10, "G("), true},
        {"four hundred kilobytes of plain names and spaces", spaced, true},
    };
    for (const Case& c : cases) {
        fx::PreprocessResult r = fx::Preprocess(c.source);
        EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find("too large"), std::string::npos) << c.name << ": " << r.error;
        }
    }
}

TEST(FxPreprocessor, DefinesGivenByTheCallerApply)
{
    // Caller defines are name/value pairs that `#if` sees as if defined in the source.
    fx::PreprocessResult r = fx::Preprocess("#if QUALITY > 1\nhigh\n#endif", {{"QUALITY", "2"}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Squash(r.text), "high");
}

// Files by name; each open records the name and the parent's name, so the test sees which
// file asked for which.
class MapIncludes final : public fx::IncludeHandler {
public:
    // The text of each file, kept in the map. The pointer to its data is used as the open handle.
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;  // "parent>name"
    // The number of opens not yet closed, expected to be 0 after every `Preprocess`.
    int open = 0;

    // Returns false for an unknown name. It finds the parent by comparing `parent` with each
    // file's data pointer, using "top" when none matches. The returned view points into the map,
    // so `files` must not change while preprocessing runs.
    bool Open(std::string_view name, bool, const void* parent, std::string_view& text, const void*& handle) override
    {
        auto it = files.find(std::string(name));
        if (it == files.end()) return false;
        std::string from = "top";
        for (const auto& [n, t] : files)
            if (t.data() == parent) from = n;
        opened.push_back(from + ">" + std::string(name));
        text = it->second;
        handle = it->second.data();
        ++open;
        return true;
    }
    void Close(const void*) override { --open; }
};

TEST(FxPreprocessor, IncludesReadThroughTheHandlerOnTheLineOfTheirDirective)
{
    MapIncludes inc;
    inc.files["a.fxh"] = "#pragma once\n#include \"b.fxh\"\n#define FROM_A 7\nfloat a;\n";
    inc.files["b.fxh"] = "float b;\n";
    fx::PreprocessResult r = fx::Preprocess("x\n#include \"a.fxh\"\n#include <a.fxh>\nint n = FROM_A;\nlast", {}, &inc);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Squash(r.text), "x float b; float a; int n = 7; last");
    // Lines of the top source keep their numbers.
    EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 5);
    EXPECT_EQ(r.text.rfind('\n', r.text.size() - 2) + 1, r.text.find("last"));
    // a.fxh is opened once, and b.fxh receives a.fxh's handle as its parent.
    EXPECT_EQ(inc.opened, (std::vector<std::string>{"top>a.fxh", "a.fxh>b.fxh"}));
    EXPECT_EQ(inc.open, 0);
}

TEST(FxPreprocessor, IncludeFailuresNameTheDirectiveLine)
{
    struct {
        const char* name;
        const char* source;
        const char* error;
    } cases[] = {
        {"missing file", "a\n#include \"none.fxh\"", "line 2: cannot open #include \"none.fxh\""},
        {"error inside", "#include \"bad.fxh\"", "line 1: in \"bad.fxh\" line 2: #error inner"},
        {"endless recursion", "#include \"self.fxh\"", "nested too deep"},
        {"no name", "#include common.fxh", "needs a \"name\""},
    };
    MapIncludes inc;
    inc.files["bad.fxh"] = "float ok;\n#error inner\n";
    inc.files["self.fxh"] = "#include \"self.fxh\"\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx::PreprocessResult r = fx::Preprocess(c.source, {}, &inc);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // Every file that was opened is closed again, even when preprocessing fails.
        EXPECT_EQ(inc.open, 0);
    }
}

}  // namespace
