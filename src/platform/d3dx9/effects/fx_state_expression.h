#pragma once
// A state value written as an expression over the effect's parameters and functions
// (`ZEnable = ChooseZ();`, `AlphaRef = Level * 255;`), evaluated on the CPU each time its
// pass begins, as D3DX did with the expressions it compiled for the CPU. Covers what such
// functions hold: scalar and vector arithmetic, comparisons, logic, the ternary operator,
// constructors, casts, swizzles, indexing of parameter arrays, the common intrinsics, and
// functions of locals, if/else and return.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx9/effects/fx_lexer.h"
#include "platform/d3dx9/effects/fx_parser.h"

namespace fx {

// The functions of an effect as its state expressions call them: each definition lexed
// once, found by name, so that a call costs what its body runs and not the text it holds.
class EffectFunctions {
public:
    struct Entry {
        const Function* function = nullptr;
        std::vector<Token> tokens;      // the definition; the body opens at tokens[body]
        std::size_t body = 0;
        bool callable = false;          // a body was found and every parameter has a numeric type
        std::vector<std::pair<int, bool>> params;  // components and integer-ness of each parameter
    };

    // Keeps views into fx.hlsl and fx.functions: fx must outlive it.
    explicit EffectFunctions(const EffectDesc& fx);
    // The first function of that name taking `arity` arguments; null when there is none.
    const Entry* Find(std::string_view name, std::size_t arity) const;

private:
    std::vector<Entry> entries_;
    std::multimap<std::string, std::size_t, std::less<>> byName_;
};

class StateExpression {
public:
    // The current values of parameter `index` (HLSL order); false when it has none.
    using Reader = std::function<bool(int index, std::vector<float>& values)>;
    // The value of a name the state itself knows (TRUE, CCW, Linear ...).
    using Names = std::function<std::optional<float>(std::string_view name)>;

    // Steps one application of a pass may spend on all its expressions together (the states
    // of a well-formed effect take tens); past it the remaining states keep their initial
    // values.
    static constexpr long kStepBudget = 100000;

    // The expression in text, checked by evaluating it once over the parameters' initial
    // values; null when it names anything else or cannot be evaluated. fx must outlive it.
    // functions, when given, is fx's and is shared by the expressions of one effect; steps,
    // when given, is the budget the check draws on (else a budget of its own).
    static std::shared_ptr<const StateExpression> Parse(std::string_view text, const EffectDesc& fx, const Names& names,
                                                        std::shared_ptr<const EffectFunctions> functions = nullptr,
                                                        long* steps = nullptr);

    // True when it reads a parameter the application can set.
    bool ReadsParameters() const { return readsParameters_; }
    // Its values now; nullopt when evaluation fails (a bad index, a path the check did not take).
    // With stepsLeft, the evaluation draws on a budget shared with others and leaves what it
    // did not spend.
    std::optional<std::vector<float>> Evaluate(const Reader& read) const;
    std::optional<std::vector<float>> Evaluate(const Reader& read, long& stepsLeft) const;
    const std::vector<float>& Initial() const { return initial_; }

private:
    StateExpression(std::string text, const EffectDesc& fx, Names names, std::shared_ptr<const EffectFunctions> functions)
        : text_(std::move(text)), fx_(fx), names_(std::move(names)), functions_(std::move(functions))
    {
    }

    std::string text_;
    const EffectDesc& fx_;
    Names names_;
    std::shared_ptr<const EffectFunctions> functions_;
    std::vector<Token> tokens_;  // text_, lexed once
    bool readsParameters_ = false;
    std::vector<float> initial_;
};

}  // namespace fx
