#pragma once
// How Direct3D 9 coordinates land in OpenGL. Every shader that draws through the device (the
// fixed-function emulation and the effect programs) follows this one rule:
//
// Orientation. Every render target, the back buffer included, is a GL texture (or FBO
//   attachment) whose memory row 0 is the image's TOP row. Textures are uploaded top row
//   first and sampled with Direct3D's (u, v) unchanged, so v = 0 is the top for loaded
//   textures and render targets alike. Present blits the back buffer to the window flipped.
//   glViewport and glScissor take Direct3D's X, Y (top-left origin) unchanged.
// Clip space. Shaders compute Direct3D clip positions (NDC +y is the top, z in [0, w]); the
//   shader negates y so that NDC +y lands on row 0. The device sets
//   glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE) when the context has it, so z needs no
//   remap; without it the shader remaps z to 2z - w. The origin stays lower-left: GL covers
//   a pixel whose centre lies on an edge by its window orientation, and only with y negated
//   in the shader does that match Direct3D 9, which covers the top and left such pixels.
//   MorvelinD3dToGlClip below does both from one uniform the device sets.
// Half pixel. Direct3D 9 puts pixel centres on integer screen coordinates, GL on
//   half-integers, so every position moves half a pixel right and down on the screen:
//   clip.xy += (1/W, -1/H) * clip.w, W and H the viewport size. A pre-transformed
//   (XYZRHW) vertex at screen x therefore covers what Direct3D 9 covers; the usual -0.5
//   an application subtracts to align texels keeps working.
// Winding. D3DCULL_CW culls triangles whose vertices run clockwise on the screen (y down),
//   D3DCULL_CCW counter-clockwise ones, whichever clip path is in use.
// Depth. D3DVIEWPORT9 MinZ/MaxZ map to glDepthRange; a cleared depth of 1.0 is the far plane.
// Clear. Clear writes all four channels whatever D3DRS_COLORWRITEENABLE says (as Direct3D 9
//   does); it is limited to the viewport and, when enabled, to the scissor rectangle.
#include "platform/d3d9/d3d9_types.h"

namespace d3d9gl {

// Value of the vec4 uniform kClipFixupUniform for a viewport: (1/W, -1/H, ySign, zRemap).
struct ClipFixup {
    float x = 0;
    float y = 0;
    float ySign = 1;
    float zRemap = 0;
};
ClipFixup ComputeClipFixup(const D3DVIEWPORT9& viewport, bool clipControl);

inline constexpr const char* kClipFixupUniform = "morvelin_ClipFixup";

// GLSL (330) to paste into a vertex shader; apply to the Direct3D clip position last:
//   gl_Position = MorvelinD3dToGlClip(d3dClipPosition);
inline constexpr const char* kClipFixupGlsl = R"(uniform vec4 morvelin_ClipFixup;
vec4 MorvelinD3dToGlClip(vec4 p)
{
    p.xy += morvelin_ClipFixup.xy * p.w;
    p.y *= morvelin_ClipFixup.z;
    p.z = mix(p.z, 2.0 * p.z - p.w, morvelin_ClipFixup.w);
    return p;
}
)";

// Vertex attribute locations by declaration usage, shared by the fixed-function shaders and
// effect programs: POSITION/POSITIONT 0 -> 0, NORMAL 0 -> 1, COLOR 0/1 -> 2/3,
// TEXCOORD 0..7 -> 4..11, BLENDWEIGHT 0 -> 12, BLENDINDICES 0 -> 13, TANGENT 0 -> 14,
// BINORMAL 0 -> 15. -1 for any other usage or index.
int AttributeLocation(BYTE usage, BYTE usageIndex);
constexpr int kMaxAttributeLocations = 16;

} // namespace d3d9gl
