/*
 * Supplies the GLSL text and attribute locations that tie effect stages to the device's D3D-to-GL
 * conventions. The clip fix-up declarations and the usage-to-location mapping both come from
 * d3d9gl, so effect stages and the device's own shaders agree.
 */
#include "platform/d3dx9/effects/fx_conventions.h"

#include <cstdlib>

#include "platform/d3d9/gl_conventions.h"

namespace fx {

std::string ConventionDeclarations() { return d3d9gl::kClipFixupGlsl; }

std::string ClipPositionFromD3D(const std::string& value)
{
    return "    gl_Position = MorvelinD3dToGlClip(" + value + ");\n";
}

// Every target is stored top row first, so window rows already count from the top.
std::string PixelPositionFromFragCoord() { return "vec4(floor(gl_FragCoord.xy), gl_FragCoord.z, gl_FragCoord.w)"; }

int AttributeLocationOf(const std::string& semantic)
{
    static const std::pair<const char*, BYTE> kUsages[] = {
        {"POSITIONT", D3DDECLUSAGE_POSITIONT}, {"POSITION", D3DDECLUSAGE_POSITION}, {"BLENDWEIGHT", D3DDECLUSAGE_BLENDWEIGHT},
        {"BLENDINDICES", D3DDECLUSAGE_BLENDINDICES}, {"NORMAL", D3DDECLUSAGE_NORMAL}, {"PSIZE", D3DDECLUSAGE_PSIZE},
        {"TEXCOORD", D3DDECLUSAGE_TEXCOORD}, {"TANGENT", D3DDECLUSAGE_TANGENT}, {"BINORMAL", D3DDECLUSAGE_BINORMAL},
        {"COLOR", D3DDECLUSAGE_COLOR}};
    // Splits off the trailing digits as the usage index. TEXCOORD3 gives base TEXCOORD and index
    // 3, and a semantic with no digits gets index 0.
    std::size_t digits = semantic.size();
    while (digits > 0 && semantic[digits - 1] >= '0' && semantic[digits - 1] <= '9') --digits;
    std::string base = semantic.substr(0, digits);
    int index = digits < semantic.size() ? std::atoi(semantic.c_str() + digits) : 0;
    // An index above 255 does not fit the BYTE usage index, so it gets no location instead of
    // wrapping around.
    if (index > 255) return -1;
    // The base must equal a usage name exactly, so POSITIONT never matches the POSITION entry.
    for (const auto& [name, usage] : kUsages)
        if (base == name) return d3d9gl::AttributeLocation(usage, static_cast<BYTE>(index));
    return -1;
}

}  // namespace fx
