#pragma once
// State assignments of passes and sampler_state blocks resolved to device calls:
// which Set*State call, which index and which DWORD value.
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"
#include "platform/d3dx9/effects/fx_parser.h"
#include "platform/d3dx9/effects/fx_state_expression.h"

namespace fx {

enum class StateKind {
    Render,        // SetRenderState(type, value)
    Stage,         // SetTextureStageState(index, type, value)
    Sampler,       // SetSamplerState(index, type, value)
    Texture,       // SetTexture(index, texture parameter `parameter`)
    SamplerBlock,  // the sampler `parameter` applied to stage index
    Ignored,       // known to the effect syntax but with nothing to do here
};

struct DeviceState {
    StateKind kind = StateKind::Ignored;
    DWORD type = 0;
    int index = 0;
    DWORD value = 0;
    int parameter = -1;  // Texture / SamplerBlock: index into EffectDesc::parameters
    // A value that names a numeric parameter (`<p>`, `(p)` or `p`) follows that parameter:
    // its first value is read each time the state is applied. value holds the initial one.
    int valueParameter = -1;
    bool floatValue = false;  // the state takes a float's bits, not an integer
    bool colorValue = false;  // the state takes r, g, b, a packed as a D3DCOLOR
    // A value computed from parameters (`ZEnable = ChooseZ();`): evaluated each time the
    // state is applied; value holds the one for the initial values.
    std::shared_ptr<const StateExpression> expression;
};

// The DWORD a state receives for a parameter's value.
DWORD StateValueOf(float value, bool floatValue);

// The DWORD state s receives for count values (a parameter's or an expression's): a colour
// state packs r, g, b, a (0..1 each, alpha 1 when only three are given); any other takes the
// first value.
DWORD StateValueOf(const float* values, std::size_t count, const DeviceState& s);

// Resolves one assignment. Names of values (SrcAlpha, Max, Linear, Wrap, TRUE...) are read
// in the value domain of the state; numbers, '|' combinations and parenthesised forms are
// accepted; a value naming a parameter is bound to it (static ones give their initial
// value). error gets "line N: ..." when the state or its value is unknown. functions and
// steps are handed to a value that is an expression (see StateExpression::Parse).
bool ResolveState(const StateAssignment& s, const EffectDesc& fx, bool inSamplerBlock, DeviceState& out,
                  std::string& error, const std::shared_ptr<const EffectFunctions>& functions = nullptr,
                  long* steps = nullptr);

}  // namespace fx
