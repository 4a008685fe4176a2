#pragma once
// State assignments of passes and sampler_state blocks resolved to device calls:
// which Set*State call, which index and which DWORD value.
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"
#include "platform/d3dx9/effects/fx_parser.h"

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
};

// Resolves one assignment. Names of values (SrcAlpha, Max, Linear, Wrap, TRUE...) are read
// in the value domain of the state; numbers, '|' combinations and parenthesised forms are
// accepted. error gets "line N: ..." when the state or its value is unknown.
bool ResolveState(const StateAssignment& s, const EffectDesc& fx, bool inSamplerBlock, DeviceState& out,
                  std::string& error);

}  // namespace fx
