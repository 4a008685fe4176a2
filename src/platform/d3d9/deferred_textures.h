#pragma once
// A texture gets its driver storage, and the pixels written into it, when a draw, copy or
// read first needs it, so pictures and render targets made long before they are drawn (those
// of a project's later slides) cost the driver nothing on the way to the first frame.
#include "platform/d3d9/d3d9.h"

namespace d3d9gl {

// Gives the driver textures' content still waiting for a first use, texture by texture, until
// seconds have passed (at least one texture is sent). True when none is left waiting. Render
// targets, which have no content, are not sent: their storage comes with their first use.
bool SendDeferredTextures(IDirect3DDevice9* device, double seconds);

} // namespace d3d9gl
