#pragma once
// A state value written as an expression over the effect's parameters and functions
// (`ZEnable = ChooseZ();`, `AlphaRef = Level * 255;`), evaluated on the CPU each time its
// pass begins, as D3DX did with the expressions it compiled for the CPU. Covers what such
// functions hold: scalar and vector arithmetic, comparisons, logic, the ternary operator,
// constructors, casts, swizzles, indexing of parameter arrays, the common intrinsics, and
// functions of locals, if/else and return.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx9/effects/fx_parser.h"

namespace fx {

class StateExpression {
public:
    // The current values of parameter `index` (HLSL order); false when it has none.
    using Reader = std::function<bool(int index, std::vector<float>& values)>;
    // The value of a name the state itself knows (TRUE, CCW, Linear ...).
    using Names = std::function<std::optional<float>(std::string_view name)>;

    // The expression in text, checked by evaluating it once over the parameters' initial
    // values; null when it names anything else or cannot be evaluated. fx must outlive it.
    static std::shared_ptr<const StateExpression> Parse(std::string_view text, const EffectDesc& fx, const Names& names);

    // True when it reads a parameter the application can set.
    bool ReadsParameters() const { return readsParameters_; }
    // Its values now; nullopt when evaluation fails (a bad index, a path the check did not take).
    std::optional<std::vector<float>> Evaluate(const Reader& read) const;
    const std::vector<float>& Initial() const { return initial_; }

private:
    StateExpression(std::string text, const EffectDesc& fx, Names names)
        : text_(std::move(text)), fx_(fx), names_(std::move(names))
    {
    }

    std::string text_;
    const EffectDesc& fx_;
    Names names_;
    bool readsParameters_ = false;
    std::vector<float> initial_;
};

}  // namespace fx
