#pragma once
// GLSL for the D3D conventions a cross-compiled vertex stage must apply exactly once:
// D3D clip-space depth [0, w] becomes GL's [-w, w], the half-pixel offset of D3D9
// rasterisation is reproduced, and pixel positions read by pixel shaders are D3D's
// (top-left origin, integer pixel centres).
#include <string>

namespace fx {

// Uniforms the conventions need; the caller sets them before each draw.
inline constexpr const char* kHalfPixelUniform = "fx_half_pixel";     // (1/width, 1/height) * flip
inline constexpr const char* kTargetHeightUniform = "fx_target_size";  // (width, height, yflip, 0)

// Declarations added to a stage that uses the two helpers below.
std::string ConventionDeclarations();

// Statement that stores the D3D clip position `value` (a vec4 expression) in gl_Position.
std::string ClipPositionFromD3D(const std::string& value);

// Expression (vec4) of the D3D pixel position of the fragment: VPOS / POSITION in ps.
std::string PixelPositionFromFragCoord();

}  // namespace fx
