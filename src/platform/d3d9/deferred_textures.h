#pragma once
// A texture gets its driver storage, and the pixels written into it, when a draw, copy or
// read first needs it, so pictures and render targets made long before they are drawn (those
// of a project's later slides) cost the driver nothing on the way to the first frame.
#include "platform/d3d9/d3d9.h"

namespace d3d9gl {

// Gives the driver textures' content still waiting for a first use, texture by texture, until
// seconds have passed (at least one texture is sent). True when none is left waiting. Pictures
// go first; render targets then get their storage, zero-filled as a new target reads. On a
// software driver that fill faults in fresh memory page by page, tens of milliseconds for a
// full-screen target: paid here, in a frame's spare time, it no longer stalls the slide
// change whose first frame would have drawn into the target. Last, the pages a fork left
// write-protected are made writable again (see forked_pages.h); true only once they are too.
bool SendDeferredTextures(IDirect3DDevice9* device, double seconds);

} // namespace d3d9gl
