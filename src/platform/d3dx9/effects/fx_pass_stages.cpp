/*
 * Builds the GLSL for the parts of a pass that depend on draw-time state. FixedFunctionPixelInputs
 * turns the semantics a vertex stage writes into the ff_ inputs that the fixed-function pixel code
 * reads. WithAlphaTest wraps a compiled pixel shader's main so that the alpha test runs on its
 * COLOR0 output.
 */
#include "platform/d3dx9/effects/fx_pass_stages.h"

#include <algorithm>

namespace fx {

std::string FixedFunctionPixelInputs(const d3d9gl::FixedFunctionKey& key, const std::vector<std::string>& written)
{
    std::string decl;
    auto input = [&](const std::string& name, const std::string& semantic, const char* missing) {
        // A semantic the vertex stage does not write becomes a constant, so the fixed-function
        // code still compiles; for example, with no COLOR1 the result is `const vec4 ff_Color1 =
        // vec4(0.0);`.
        if (std::find(written.begin(), written.end(), semantic) == written.end()) {
            decl += "const vec4 " + name + " = " + missing + ";\n";
            return;
        }
        // A stage may read the same set twice: declare the varying once.
        std::string varying = "fx_v_" + semantic;
        if (decl.find("in vec4 " + varying + ";") == std::string::npos) decl += "in vec4 " + varying + ";\n";
        decl += "#define " + name + " " + varying + "\n";
    };
    input("ff_Color0", "COLOR0", "vec4(1.0)");
    input("ff_Color1", "COLOR1", "vec4(0.0)");
    for (int i = 0; i < key.stageCount; ++i)
        input("ff_TexCoord" + std::to_string(i), "TEXCOORD" + std::to_string(key.stages[i].texCoordIndex), "vec4(0.0)");
    return decl;
}

std::string WithAlphaTest(const CompiledStage& pixel, std::string glsl, BYTE func)
{
    auto colour = std::find_if(pixel.outputs.begin(), pixel.outputs.end(),
                               [](const Varying& v) { return v.semantic == "COLOR0"; });
    const std::string entry = "void main()";
    // Renaming the shader's main lets a new main call it first and then test the alpha its COLOR0
    // output left in glslName; with no COLOR0 output or no main the text comes back unchanged.
    std::size_t at = glsl.find(entry);
    if (colour == pixel.outputs.end() || at == std::string::npos) return glsl;
    glsl.replace(at, entry.size(), "void fx_shader_main()");
    glsl += std::string("\n") + d3d9gl::kAlphaRefDeclaration + "void main()\n{\n    fx_shader_main();\n" +
            d3d9gl::AlphaTestStatement(func, colour->glslName + ".a") + "}\n";
    return glsl;
}

}  // namespace fx
