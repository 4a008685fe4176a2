#include "platform/d3dx9/effects/fx_constant_samplers.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace fx {
namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The filtered samples, whose every result in a texture that reads the same everywhere is
// that colour. Gathers, fetches, size and level queries are left out on purpose.
bool IsFilteredSample(std::string_view function)
{
    static constexpr std::string_view kSamples[] = {"texture",     "textureProj",    "textureLod",    "textureOffset",
                                                    "textureGrad", "textureProjLod", "textureLodOffset",
                                                    "textureProjOffset", "textureGradOffset", "textureProjLodOffset",
                                                    "textureProjGrad", "textureProjGradOffset"};
    return std::find(std::begin(kSamples), std::end(kSamples), function) != std::end(kSamples);
}

// Index after the parenthesised group that opens at open, or npos when it does not close.
std::size_t AfterGroup(const std::string& text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i + 1;
    }
    return std::string::npos;
}

// Replaces the samples of one sampler by value; false when it is used any other way.
bool ReplaceSamples(std::string& glsl, const std::string& name, const std::string& value)
{
    constexpr std::string_view kDeclared = "uniform sampler2D ";
    std::string out;
    out.reserve(glsl.size());
    std::size_t copied = 0;
    bool declared = false;
    for (std::size_t at = glsl.find(name); at != std::string::npos; at = glsl.find(name, at + name.size())) {
        const std::size_t end = at + name.size();
        if ((at > 0 && IsNameChar(glsl[at - 1])) || (end < glsl.size() && IsNameChar(glsl[end]))) continue;
        if (at >= kDeclared.size() && glsl.compare(at - kDeclared.size(), kDeclared.size(), kDeclared) == 0 &&
            end < glsl.size() && glsl[end] == ';') {
            declared = true;
            continue;
        }
        // The use must be the first argument of a filtered sample: "function(name,".
        std::size_t open = at;
        while (open > 0 && std::isspace(static_cast<unsigned char>(glsl[open - 1]))) --open;
        if (open == 0 || glsl[open - 1] != '(') return false;
        --open;
        std::size_t start = open;
        while (start > 0 && IsNameChar(glsl[start - 1])) --start;
        std::size_t comma = end;
        while (comma < glsl.size() && std::isspace(static_cast<unsigned char>(glsl[comma]))) ++comma;
        if (comma >= glsl.size() || glsl[comma] != ',' || !IsFilteredSample(std::string_view(glsl).substr(start, open - start)))
            return false;
        const std::size_t after = AfterGroup(glsl, open);
        if (after == std::string::npos) return false;
        out.append(glsl, copied, start - copied);
        out += value;
        copied = after;
        at = after - name.size();  // the search goes on after the sample
    }
    if (!declared) return false;
    out.append(glsl, copied, std::string::npos);
    glsl = std::move(out);
    return true;
}

}  // namespace

std::optional<std::string> WithConstantSamplers(const std::string& glsl, const std::vector<ConstantSampler>& samplers)
{
    std::string out = glsl;
    for (const ConstantSampler& s : samplers)
        if (s.name.empty() || !ReplaceSamples(out, s.name, s.value)) return std::nullopt;
    return out;
}

}  // namespace fx
