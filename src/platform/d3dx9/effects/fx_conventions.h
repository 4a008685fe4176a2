#pragma once
// The device's D3D-to-GL conventions as the effect stages apply them: a generated or
// cross-compiled vertex stage ends with the device's clip fix-up (applied exactly once),
// pixel positions read by pixel shaders are D3D's, and vertex inputs sit at the device's
// attribute locations.
#include <string>

namespace fx {

// Declarations a vertex stage needs for ClipPositionFromD3D.
std::string ConventionDeclarations();

// Statement storing the D3D clip position `value` (a vec4 expression) in gl_Position.
std::string ClipPositionFromD3D(const std::string& value);

// Expression (vec4) of the D3D pixel position of the fragment (VPOS, POSITION in a pixel
// shader): integer pixel coordinates from the top-left corner, then depth and 1/w.
std::string PixelPositionFromFragCoord();

// Attribute location of a canonical vertex input semantic (POSITION0, TEXCOORD3 ...);
// -1 when the device has no location for it.
int AttributeLocationOf(const std::string& canonicalSemantic);

}  // namespace fx
