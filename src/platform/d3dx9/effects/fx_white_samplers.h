#pragma once
// A pixel program that reads constant white instead of sampling a texture every texel of
// which is white (an effect's neutral stand-in for an absent mask). The shader compiler
// then folds what follows from the constant, and the samples that no longer reach the
// colour go with it: on a software renderer each sample is a large part of a pass.
#include <optional>
#include <string>
#include <vector>

namespace fx {

// glsl with every sample of the 2D samplers named (uniforms of the GLSL text) replaced by
// vec4(1.0); nothing when a named sampler is used otherwise than by a filtered sample
// (a texel fetch or size query, or not a sampler2D), which the constant would not match.
std::optional<std::string> WithWhiteSamplers(const std::string& glsl, const std::vector<std::string>& samplers);

}  // namespace fx
