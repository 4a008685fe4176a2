#pragma once
// Drawing through the device with a GL program of the caller's own (the effect framework).
//
// While an external program is installed, DrawPrimitive / DrawIndexedPrimitive (and the UP
// variants) use it instead of the fixed-function shaders. The device still does everything
// else exactly as for a fixed-function draw:
// - binds the vertex streams described by the vertex declaration or FVF to the attribute
//   locations of d3d9gl::AttributeLocation (gl_conventions.h), and the index buffer;
// - binds the texture of stage i to texture unit i with the sampler states of sampler i
//   (the caller sets each sampler uniform of its program to its stage number);
// - applies render states (blending, depth, culling, colour-write mask, scissor), the viewport
//   and the render targets;
// - sets the vec4 uniform "morvelin_ClipFixup" when the program declares it (the shader must
//   end with gl_Position = MorvelinD3dToGlClip(p), see gl_conventions.h).
// The program stays installed until replaced or cleared with 0; it is not owned.
#include <string>

#include "platform/d3d9/d3d9.h"

namespace d3d9gl {

// Makes the device's GL context current, for GL calls made outside draws (compiling and
// linking programs, setting uniforms). False when device is not one of ours.
bool MakeDeviceContextCurrent(IDirect3DDevice9* device);

// Installs program (a linked GL program name) for the following draws; 0 returns to the
// fixed-function emulation.
HRESULT SetExternalProgram(IDirect3DDevice9* device, unsigned program);
unsigned GetExternalProgram(IDirect3DDevice9* device);

// The GL texture name standing behind a Direct3D texture (0 for none), for callers that
// bind textures themselves.
unsigned GlTextureOf(IDirect3DBaseTexture9* texture);

// Forces a simulated device loss: TestCooperativeLevel answers D3DERR_DEVICELOST once, then
// D3DERR_DEVICENOTRESET until Reset succeeds; Present answers D3DERR_DEVICELOST meanwhile.
void SimulateDeviceLoss(IDirect3DDevice9* device);

} // namespace d3d9gl
