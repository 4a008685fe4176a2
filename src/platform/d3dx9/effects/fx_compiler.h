#pragma once
// Turns an effect source into GLSL programs: preprocess, parse, compile every pass entry
// point with glslang's HLSL front end (DX9 mode) to SPIR-V, then SPIRV-Cross to GLSL 3.30.
// Stage interfaces are renamed by semantic so that GL links them by name; the $Global
// uniform block is reflected so that parameters are written by name. No OpenGL here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/d3dx9/effects/fx_parser.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"
#include "platform/d3dx9/effects/fx_preshaders.h"

namespace fx {

enum class Stage { Vertex, Pixel };

// One member of the $Global block as SPIR-V lays it out (std140 rules).
struct UniformMember {
    std::string name;
    std::uint32_t offset = 0;
    BaseType base = BaseType::Float;  // Bool members are 32-bit unsigned
    int columns = 1;                  // SPIR-V columns: the HLSL rows of a matrix
    int vecSize = 1;                  // SPIR-V vector size: the HLSL columns
    std::uint32_t matrixStride = 0;
    bool rowMajor = false;            // SPIR-V RowMajor decoration
    int arraySize = 0;
    std::uint32_t arrayStride = 0;
};

struct GlobalsLayout {
    std::uint32_t size = 0;
    std::vector<UniformMember> members;
    const UniformMember* Find(std::string_view name) const;
};

struct Varying {
    std::string semantic;  // canonical: POSITION0, TEXCOORD1, COLOR0, VPOS0, DEPTH0 ...
    std::string glslName;  // name in the GLSL text
    int components = 4;
};

struct SamplerUse {
    std::string name;      // effect parameter name
    std::string glslName;  // uniform name in the GLSL text
};

struct CompiledStage {
    Stage stage = Stage::Vertex;
    std::string glsl;
    std::vector<Varying> inputs;   // vertex: attributes; pixel: varyings read
    std::vector<Varying> outputs;  // vertex: varyings written; pixel: colour targets
    std::vector<SamplerUse> samplers;
    bool usesGlobals = false;
    Preshader preshader;  // pixel stage: what the vertex stage of its pass computes for it
};

struct CompiledPass {
    int vertexStage = -1;  // index into CompiledEffect::stages, -1: fixed-function transform
    int pixelStage = -1;   // -1: fixed-function pixel emulation
    // A shader picked from an array by a parameter: the stage of each element (the first is
    // the stage above until the pass picks); the index is the ShaderEntry's selector.
    std::vector<int> vertexChoices, pixelChoices;
};

struct CompiledEffect {
    EffectDesc desc;
    GlobalsLayout globals;
    std::vector<CompiledStage> stages;
    std::vector<std::vector<CompiledPass>> passes;  // [technique][pass]
    // Per technique: empty when it compiled, else why it cannot draw here (its passes then
    // have no stages). An effect loads while one technique compiles.
    std::vector<std::string> techniqueErrors;
};

struct CompileResult {
    std::shared_ptr<const CompiledEffect> effect;  // null on failure
    std::string error;                              // "line N: reason"
    bool fromCache = false;
};

// Compiles (or finds in the process-wide cache, keyed by the preprocessed text: the source
// with its defines applied and its includes read; a source without includes is also found
// by its own text and defines before it is preprocessed).
CompileResult CompileEffect(std::string_view source,
                            const std::vector<std::pair<std::string, std::string>>& defines = {},
                            IncludeHandler* include = nullptr);

// Drops every cached compile (tests and benchmarks measure the first compile with it).
void ClearEffectCache();

// Canonical form of an HLSL semantic: upper case with an explicit index (COLOR -> COLOR0,
// SV_Target1 -> COLOR1, SV_Position -> POSITION0).
std::string CanonicalSemantic(std::string_view semantic);

// Final GLSL of a pass: the pixel stage's inputs that the vertex stage does not write read
// zero. vertexOutputs lists the canonical semantics the vertex stage writes.
std::string LinkPixelStage(const CompiledStage& pixel, const std::vector<std::string>& vertexOutputs);

// The vertex stage for a pass without a vertex shader: every attribute the device can bind,
// passed through, and the position transformed by the device's WORLD, VIEW and PROJECTION
// (uniform mat4 ff_World, ff_View, ff_Projection, D3D rows as GL columns) or, for
// pre-transformed vertices, mapped from the screen through the viewport (uniform vec4
// ff_Viewport = X, Y, W, H). The device sets those uniforms at every draw.
CompiledStage FixedFunctionVertexStage(bool pretransformed);

}  // namespace fx
