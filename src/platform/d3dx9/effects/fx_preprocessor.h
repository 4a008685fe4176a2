#pragma once
// C-style preprocessor for effect sources: comments, line continuations, #define with and
// without arguments, conditionals and defined(). There is never an include handler, so
// #include is an error. The output keeps the line structure of the input.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fx {

struct PreprocessResult {
    bool ok = false;
    std::string text;   // expanded source, one output line per input line
    std::string error;  // "line N: reason" when !ok
};

// defines: extra NAME=VALUE macros set before the first line (D3DXMACRO-style).
PreprocessResult Preprocess(std::string_view source,
                            const std::vector<std::pair<std::string, std::string>>& defines = {});

}  // namespace fx
