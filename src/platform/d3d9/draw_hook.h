#pragma once
// Drawing through the device with GL programs of the caller's own (the effect framework).
//
// While a program source is installed, DrawPrimitive / DrawIndexedPrimitive (and the UP
// variants) ask it for the program of each draw instead of using the fixed-function shaders,
// handing it the fixed-function key of that draw: the vertex layout, the texture-stage
// states and the alpha test as they are at the draw, which is when Direct3D 9 reads them.
// The device still does everything else exactly as for a fixed-function draw:
// - binds the vertex streams described by the vertex declaration or FVF to the attribute
//   locations of d3d9gl::AttributeLocation (gl_conventions.h), and the index buffer;
// - binds the texture of stage i to texture unit i with the sampler states of sampler i
//   (the caller sets each sampler uniform of its program to its stage number);
// - applies render states (blending, depth, culling, colour-write mask, scissor), the viewport
//   and the render targets;
// - sets the vec4 uniform "morvelin_ClipFixup" when the program declares it (the shader must
//   end with gl_Position = MorvelinD3dToGlClip(p), see gl_conventions.h), and every
//   fixed-function uniform it declares (ff_World, ff_View, ff_Projection, ff_Viewport,
//   ff_AlphaRef ..., located by LocateFixedFunctionUniforms) from the state at the draw.
// The source stays installed until replaced or cleared with null; it is not owned.
#include <string>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/fixed_function.h"

namespace d3d9gl {

class DrawProgramSource {
public:
    virtual ~DrawProgramSource() = default;
    // The program of a draw whose fixed-function state is key; null refuses the draw. The
    // device's GL context is current.
    virtual const FixedFunctionProgram* ProgramFor(const FixedFunctionKey& key) = 0;
};

// Makes the device's GL context current, for GL calls made outside draws (compiling and
// linking programs, setting uniforms). False when device is not one of ours.
bool MakeDeviceContextCurrent(IDirect3DDevice9* device);

// Installs source for the following draws; null returns to the fixed-function emulation.
HRESULT SetDrawProgramSource(IDirect3DDevice9* device, DrawProgramSource* source);
DrawProgramSource* GetDrawProgramSource(IDirect3DDevice9* device);

// The program device keeps under key until it is destroyed, made by link (with the device's
// context current) the first time key is asked for; one that failed stays with program 0 and
// is not tried again. An effect made again, or two effects with the same text, so find what
// the first copy linked. key must name everything that shapes the program: its sources and
// whatever link sets in it once. Null without a device.
const FixedFunctionProgram* KeptProgram(IDirect3DDevice9* device, const std::string& key,
                                        const LinkedProgramStore::Linker& link);

// The GL texture name standing behind a Direct3D texture (0 for none), for callers that
// bind textures themselves.
unsigned GlTextureOf(IDirect3DBaseTexture9* texture);

// Whether every sample of texture that stays inside it (any address mode but border) reads
// exactly (1, 1, 1, 1): a plain texture of ours whose texels, as last uploaded, are all full
// white. Programs may then read the constant instead of sampling.
bool TextureReadsWhite(IDirect3DBaseTexture9* texture);

// Starts recording which pixels of render target 0 the following draws may cover.
void BeginDrawnExtent(IDirect3DDevice9* device);
// Ends the recording: true with extent the rectangle (right and bottom exclusive, empty when
// nothing was drawn) holding every pixel the draws since BeginDrawnExtent may have written;
// false when some draw could not be bounded (a vertex shader of the caller's own, points, a
// vertex at or behind the eye) or nothing was being recorded.
bool EndDrawnExtent(IDirect3DDevice9* device, RECT* extent);

// Forces a simulated device loss: TestCooperativeLevel answers D3DERR_DEVICELOST once, then
// D3DERR_DEVICENOTRESET until Reset succeeds; Present answers D3DERR_DEVICELOST meanwhile.
void SimulateDeviceLoss(IDirect3DDevice9* device);

} // namespace d3d9gl
