/*
 * Compiles one HLSL entry point to SPIR-V through glslang in DX9-compatible mode: parse, link,
 * then SPIR-V generation. The first error is reduced to one line. Process initialization runs
 * once; each call builds its own shader and program.
 */
#include "platform/d3dx9/effects/fx_glslang.h"

#include <mutex>

// The installed glslang is built with its HLSL front end; its header hides the HLSL
// switches unless told so.
#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

namespace fx {
namespace {
std::once_flag g_glslangInit;
}  // namespace

bool HlslToSpirv(const std::string& source, bool vertex, std::vector<std::uint32_t>& spirv, std::string& error)
{
    // call_once runs InitializeProcess for the first caller only, even when several threads start
    // compiling at the same moment.
    std::call_once(g_glslangInit, [] { glslang::InitializeProcess(); });
    EShLanguage lang = vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(lang);
    const char* text = source.c_str();
    int length = static_cast<int>(source.size());
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setEntryPoint(kHlslEntryName);
    shader.setEnvInput(glslang::EShSourceHlsl, lang, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setAutoMapBindings(true);
    shader.setAutoMapLocations(true);
    // DX9 compatibility lets the HLSL front end accept DX9-style syntax and semantics.
    auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules | EShMsgVulkanRules);
    auto firstError = [](const char* log) {
        std::string s(log ? log : "");
        std::size_t at = s.find("ERROR: ");
        if (at != std::string::npos) s = s.substr(at + 7);
        s = s.substr(0, s.find('\n'));
        // glslang writes "0:LINE: 'x' : reason"; keep it as "line LINE: 'x' : reason".
        if (s.rfind("0:", 0) == 0) s = "line " + s.substr(2);
        return s.empty() ? std::string("HLSL compile failed") : s;
    };
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        error = firstError(shader.getInfoLog());
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    // A link of a single shader can still fail, and without an intermediate for this stage there
    // is nothing to translate.
    if (!program.link(messages) || !program.getIntermediate(lang)) {
        error = firstError(program.getInfoLog());
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = false;  // HLSL needs legalization passes
    options.validate = false;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(lang), spirv, &logger, &options);
    // With validation off, an empty word vector is the only failure this code detects.
    if (spirv.empty()) {
        error = "SPIR-V generation failed";
        return false;
    }
    return true;
}

}  // namespace fx
