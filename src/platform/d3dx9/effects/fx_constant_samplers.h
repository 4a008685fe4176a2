#pragma once
// A pixel program that reads a constant instead of sampling a texture that reads the same
// everywhere: an all-white one (an effect's neutral stand-in for an absent mask) or none (a
// picture the project does not have). The shader compiler then folds what follows from the
// constant, and the samples that no longer reach the colour go with it: on a software
// renderer each sample is a large part of a pass.
#include <optional>
#include <string>
#include <vector>

namespace fx {

struct ConstantSampler {
    std::string name;   // the sampler's uniform in the GLSL text
    std::string value;  // the GLSL vec4 every filtered sample of it reads
};

// GLSL of what an unbound texture unit samples, and of what an all-white texture samples.
inline constexpr const char* kUnboundSample = "vec4(0.0, 0.0, 0.0, 1.0)";
inline constexpr const char* kWhiteSample = "vec4(1.0)";

// glsl with every sample of the 2D samplers given replaced by their values; nothing when one
// of them is used otherwise than by a filtered sample (a texel fetch or size query, or not a
// sampler2D), which the constant would not match.
std::optional<std::string> WithConstantSamplers(const std::string& glsl, const std::vector<ConstantSampler>& samplers);

}  // namespace fx
