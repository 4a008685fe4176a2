#pragma once
// C-style preprocessor for effect sources: comments, line continuations, #define with and
// without arguments, conditionals, defined() and #include through a handler. The output keeps
// the line structure of the top source: an included file's text is joined onto the line of
// its #include, so that line numbers of errors still name lines of the top source.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fx {

// Supplies the files an #include names. Open gets the name as written, whether it was
// <name> (system) or "name", and the handle that Open gave for the including file (null for
// the top source); the text stays valid until Close(handle).
class IncludeHandler {
public:
    virtual ~IncludeHandler() = default;
    virtual bool Open(std::string_view name, bool system, const void* parent, std::string_view& text,
                      const void*& handle) = 0;
    virtual void Close(const void* handle) = 0;
};

struct PreprocessResult {
    bool ok = false;
    std::string text;   // expanded source, one output line per input line
    std::string error;  // "line N: reason" when !ok
};

// defines: extra NAME=VALUE macros set before the first line (D3DXMACRO-style). Without an
// include handler #include is an error.
PreprocessResult Preprocess(std::string_view source,
                            const std::vector<std::pair<std::string, std::string>>& defines = {},
                            IncludeHandler* include = nullptr);

}  // namespace fx
