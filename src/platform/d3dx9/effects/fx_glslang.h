#pragma once
// The one place that calls glslang: HLSL (DX9 mode) to SPIR-V for one entry point.
// glslang is built without RTTI, so this file is compiled without the sanitizer's vptr
// check (see src/CMakeLists.txt).
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

inline constexpr const char* kHlslEntryName = "fx_entry";

// Compiles the function kHlslEntryName of source; error gets glslang's first message.
bool HlslToSpirv(const std::string& source, bool vertex, std::vector<std::uint32_t>& spirv, std::string& error);

}  // namespace fx
