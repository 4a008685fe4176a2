#include "platform/d3dx9/effects/fx_conventions.h"

namespace fx {

std::string ConventionDeclarations() { return std::string("uniform vec4 ") + kTargetHeightUniform + ";\n"; }

// fx_target_size = (width, height, flip, 0). flip is 1 when GL's row 0 is the bottom of the
// D3D picture (D3D's top stays up) and -1 when the target is stored top row first.
std::string ClipPositionFromD3D(const std::string& value)
{
    const std::string t = kTargetHeightUniform;
    return "    {\n        vec4 fx_p = " + value +
           ";\n"
           // D3D9 puts pixel centres on integer coordinates: half a pixel right and down.
           "        fx_p.x += fx_p.w / " + t + ".x;\n"
           "        fx_p.y -= fx_p.w / " + t + ".y;\n"
           "        fx_p.y *= " + t + ".z;\n"
           "        fx_p.z = 2.0 * fx_p.z - fx_p.w;\n"
           "        gl_Position = fx_p;\n    }\n";
}

std::string PixelPositionFromFragCoord()
{
    const std::string t = kTargetHeightUniform;
    return "vec4(floor(gl_FragCoord.x), (" + t + ".z > 0.0 ? floor(" + t + ".y - gl_FragCoord.y) : floor(gl_FragCoord.y)), " +
           "gl_FragCoord.z, gl_FragCoord.w)";
}

}  // namespace fx
