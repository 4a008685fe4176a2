#pragma once
// The HLSL one stage hands to glslang. It keeps only the functions the stage's entry reaches,
// so a helper that no stage of a pass calls may fail to compile, and it rewrites forms that
// D3D9's compilers accepted but glslang refuses:
// - a non-static global written by shader code becomes a per-invocation copy of the
//   parameter (the uniform is renamed with kWrittenGlobalPrefix);
// - a scalar parameter of a helper takes a vector argument and keeps its first component;
// - an array cast of a vector, (float[3])v, becomes a call that builds the array.
// Line numbers stay those of the effect source.
#include <string>
#include <string_view>

#include "platform/d3dx9/effects/fx_parser.h"

namespace fx {

inline constexpr std::string_view kWrittenGlobalPrefix = "fx_p_";

std::string StageSource(const EffectDesc& fx, const std::string& entry);

}  // namespace fx
