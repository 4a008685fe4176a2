// Effect sources come from project files: the preprocessor and the effect-file front end
// must refuse any bytes cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3dx9/effects/fx_parser.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"
#include "platform/d3dx9/effects/fx_stage_source.h"
#include "platform/d3dx9/effects/fx_states.h"

namespace {

// Every #include reads the input again: nesting, #pragma once and the include budgets are
// walked by the same bytes.
class SelfInclude final : public fx::IncludeHandler {
public:
    explicit SelfInclude(std::string_view text) : text_(text) {}
    bool Open(std::string_view name, bool, const void*, std::string_view& text, const void*& handle) override
    {
        if (name.empty()) return false;
        text = text_;
        handle = text_.data();
        return true;
    }
    void Close(const void*) override {}

private:
    std::string_view text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SelfInclude include(text);
    fx::PreprocessResult pre = fx::Preprocess(text, {}, &include);
    if (pre.ok) {
        fx::ParseResult parsed = fx::ParseEffect(pre.text);
        if (parsed.ok) {
            // State values are read from the same text.
            fx::DeviceState state;
            std::string error;
            for (const fx::Parameter& p : parsed.effect.parameters)
                for (const fx::StateAssignment& a : p.samplerStates) fx::ResolveState(a, parsed.effect, true, state, error);
            for (const fx::Technique& t : parsed.effect.techniques)
                for (const fx::Pass& pass : t.passes)
                    for (const fx::StateAssignment& a : pass.states) fx::ResolveState(a, parsed.effect, false, state, error);
            // The text each entry's stage would compile: reach and rewrites.
            for (std::size_t f = 0; f < parsed.effect.functions.size() && f < 4; ++f)
                (void)fx::StageSource(parsed.effect, parsed.effect.functions[f].name);
        }
    }
    // The front end is also handed text that skipped the preprocessor.
    (void)fx::ParseEffect(text);
    (void)fx::EvaluateConstant(text.substr(0, 256));
    return 0;
}
