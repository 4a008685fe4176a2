#pragma once
// Front end of the effect-file syntax: global parameters, textures, samplers with their
// state blocks, structs and functions (kept as HLSL text), techniques and passes.
// Works on preprocessed text; the result also carries the HLSL that every pass compiles.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx {

enum class ParamClass { Numeric, Struct, Texture, Sampler, String, Shader };
enum class BaseType { Float, Int, Bool, Other };
enum class TextureDim { Any, D1, D2, D3, Cube };

// One `State[index] = value` line of a pass or of a sampler_state block.
struct StateAssignment {
    std::string name;        // as written
    int index = -1;          // the [n] after the name, -1 when absent
    std::string valueText;   // the value expression as written
    std::string reference;   // the name inside <name>, (name) or a lone name
    int line = 0;
};

struct ShaderEntry {
    bool present = false;    // false: NULL (or no assignment)
    std::string unsupported; // why this shader cannot be built here (assembly, ps_1_x): its
                             // techniques are refused, the rest of the effect loads
    std::string profile;     // vs_2_0, ps_3_0, ...
    std::string entry;       // function name
    std::vector<std::string> args;  // extra arguments, as HLSL text
    int line = 0;
    // An element of a shader array picked by an index that names parameters
    // (`VertexShader = (Shaders[Which]);`): the elements and the index expression.
    std::vector<ShaderEntry> choices;
    std::string selector;
};

struct Parameter {
    std::string name;
    std::string typeText;    // type as written, e.g. float4x4
    ParamClass cls = ParamClass::Numeric;
    BaseType base = BaseType::Float;
    int rows = 1, cols = 1;  // float = 1x1, float3 = 1x3, float4x4 = 4x4
    int arraySize = 0;       // 0: not an array
    bool isStatic = false;
    bool isShared = false;
    std::string semantic;
    std::optional<std::vector<float>> initial;  // flattened initial value
    TextureDim dim = TextureDim::Any;
    // Samplers: the texture parameter named by the state block, the block's states and an
    // explicit register(sN).
    std::string samplerTexture;
    std::vector<StateAssignment> samplerStates;
    int samplerRegister = -1;
    ShaderEntry shader;      // for VertexShader/PixelShader variables
    std::vector<ShaderEntry> shaders;  // ... and the elements of arrays of them
    int line = 0;
};

struct Pass {
    std::string name;
    std::vector<StateAssignment> states;  // render, stage and sampler states in source order
    ShaderEntry vertexShader;
    ShaderEntry pixelShader;
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

struct FunctionParam {
    std::string text;        // declaration without default value
    std::string name;
    std::string semantic;
    std::string defaultValue;  // text after '=', empty when none
    bool isUniform = false;
};

struct Function {
    std::string name;
    std::string returnType;
    std::string returnSemantic;
    std::vector<FunctionParam> params;
    std::size_t begin = 0, end = 0;  // the definition's bytes in EffectDesc::hlsl
};

struct EffectDesc {
    std::vector<Parameter> parameters;   // declaration order
    std::vector<Technique> techniques;
    std::vector<Function> functions;
    std::string hlsl;                    // every global except techniques, ready for glslang

    const Parameter* FindParameter(std::string_view name) const;
};

struct ParseResult {
    bool ok = false;
    EffectDesc effect;
    std::string error;  // "line N: reason"
};

ParseResult ParseEffect(std::string_view preprocessed);

// Values of const globals by name, for the expressions that may name them.
using NamedConstants = std::map<std::string, std::vector<float>, std::less<>>;

// Flattens a constant initializer ({1, 2}, float2(1, 2), -0.5, 2 * 3 ...); nullopt when it
// names anything but numbers and the given constants.
std::optional<std::vector<float>> EvaluateConstant(std::string_view expression, const NamedConstants* names = nullptr);

}  // namespace fx
