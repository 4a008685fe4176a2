#pragma once
// Tokens of a preprocessed effect source. Each token keeps its byte range so that HLSL
// text (structs, functions, declarations) can be passed on exactly as written.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fx {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    std::size_t offset = 0;
    int line = 1;

    bool Is(std::string_view s) const { return kind != TokenKind::String && text == s; }
};

// Splits text (already free of comments and directives) into tokens; the last one is End.
// Characters that belong to no token become one-character Punct tokens.
std::vector<Token> Lex(std::string_view text);

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace fx
