#pragma once
// Small texture helpers shared by the drawing code. They use GetRenderDevice() (or the
// source texture's own device) and never throw.
#include "platform/d3d9/d3d9.h"
#include "player/render/texture_ref.h"

// Back buffer 0 of swap chain 0; width and height 0 when the device yields no surface.
D3DSURFACE_DESC GetBackBufferDesc();
// The device's current render target 0; width and height 0 when there is none.
D3DSURFACE_DESC GetRenderTargetDesc();

// Multiplies the colour bytes of level 0 by alpha / 256, in place. DXT1 counts as done
// (true, untouched); any format but A8R8G8B8, or a level that cannot be locked, answers
// false and changes nothing.
bool PremultiplyTextureAlpha(IDirect3DTexture9* texture);

// Level toLevel of to becomes level fromLevel of from, scaled with a triangle filter;
// false when either texture or level is missing or the copy fails.
bool CopyTextureLevel(IDirect3DTexture9* to, UINT toLevel, IDirect3DTexture9* from, UINT fromLevel);

// A new managed texture of width x height with a full mip chain in format (D3DFMT_UNKNOWN:
// A8R8G8B8): level 0 is the source's level 0 scaled, each lower level is filtered from the
// one above. Empty when the source has no texture or the texture cannot be made.
ComPtr<IDirect3DTexture9> CopyTextureIntoMipmapped(const TextureRef& source, UINT width, UINT height,
                                                   D3DFORMAT format);

// The picture's texture becomes a square mip-mapped copy of source, 128 << shift texels a
// side (shift kept within 0..24); the picture's size and aspect stay.
void StoreMipmappedTextureCopy(TextureRef& picture, const TextureRef& source, int shift);
