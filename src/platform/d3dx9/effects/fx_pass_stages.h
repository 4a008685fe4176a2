#pragma once
// The parts of a pass's program that depend on the device's state at the draw: the
// fixed-function pixel stages after an effect's vertex shader, and the alpha test after an
// effect's pixel shader (Direct3D 9 applies it to whatever produced the colour).
#include <string>
#include <vector>

#include "platform/d3d9/fixed_function.h"
#include "platform/d3dx9/effects/fx_compiler.h"

namespace fx {

// Declarations of the fixed-function pixel stages' inputs (ff_Color0, ff_Color1 and one
// ff_TexCoordN per stage of key, read from the set the stage's TEXCOORDINDEX names) taken
// from the varyings a vertex stage writes (canonical semantics); an input it does not write
// reads white diffuse, black specular and zero coordinates.
std::string FixedFunctionPixelInputs(const d3d9gl::FixedFunctionKey& key, const std::vector<std::string>& written);

// glsl (the final text of pixel) with the alpha test func applied to its COLOR0 output.
std::string WithAlphaTest(const CompiledStage& pixel, std::string glsl, BYTE func);

}  // namespace fx
