// Effect sources come from project files: the preprocessor and the effect-file front end
// must refuse any bytes cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/d3dx9/effects/fx_parser.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fx::PreprocessResult pre = fx::Preprocess(text);
    if (pre.ok) {
        fx::ParseResult parsed = fx::ParseEffect(pre.text);
        if (parsed.ok) {
            for (const fx::Parameter& p : parsed.effect.parameters) (void)p.initial;
        }
    }
    // The front end is also handed text that skipped the preprocessor.
    (void)fx::ParseEffect(text);
    (void)fx::EvaluateConstant(text.substr(0, 256));
    return 0;
}
