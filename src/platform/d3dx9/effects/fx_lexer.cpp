/*
 * Tokenizes effect text in one forward scan. Line numbers are kept by counting newlines, and each
 * token records its start offset, so its text is a view into the input that must outlive the
 * tokens. The first character picks the kind: identifier, number, string or punctuation. Every
 * result ends with an End token.
 */
#include "platform/d3dx9/effects/fx_lexer.h"

#include <cctype>

namespace fx {

// Folds case byte by byte with tolower, so only single-byte letters compare case-insensitively.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::vector<Token> Lex(std::string_view s)
{
    static constexpr std::string_view kTwoCharOps[] = {"<=", ">=", "==", "!=", "&&", "||", "++", "--", "+=", "-=",
                                                       "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>", "::", "->"};
    std::vector<Token> out;
    std::size_t i = 0;
    int line = 1;
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.offset = i;
        t.line = line;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (i < s.size() && isIdent(s[i])) ++i;
            t.kind = TokenKind::Identifier;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // After a 0x prefix exponent signs are not taken, so "0x1e+2" stops before the plus.
            bool hex = c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X');
            ++i;
            while (i < s.size()) {
                char d = s[i];
                // A number takes letters, digits and dots (1.0f, 1e5), plus a sign right after e
                // or E. So "1.5e-3" is one token while "1-3" is three.
                if (isIdent(d) || d == '.' || (!hex && (d == '+' || d == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E')))
                    ++i;
                else
                    break;
            }
            t.kind = TokenKind::Number;
        } else if (c == '"') {
            ++i;
            while (i < s.size() && s[i] != '"' && s[i] != '\n') i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
            if (i < s.size() && s[i] == '"') ++i;
            t.kind = TokenKind::String;
        } else {
            t.kind = TokenKind::Punct;
            // substr clamps at the end, so the last character yields a one-character view. A
            // listed pair advances past both characters.
            std::string_view two = s.substr(i, 2);
            i += 1;
            for (std::string_view op : kTwoCharOps)
                if (two == op) {
                    i += 1;
                    break;
                }
        }
        t.text = s.substr(t.offset, i - t.offset);
        out.push_back(t);
    }
    // The End token sits at the input's size with the final line number, so parsers can report
    // errors at end of input.
    Token end;
    end.offset = s.size();
    end.line = line;
    out.push_back(end);
    return out;
}

}  // namespace fx
