#pragma once
// The offscreen picture of a multiply line: the ribbon is drawn into it first, then combined
// with the picture below over the whole screen. It is a run-time object: a copy starts
// empty. It leaves the device-loss registry of the document it entered, whichever document
// is current when it goes.
#include <memory>

#include "platform/d3d9/d3d9.h"

class ZQI_DocResManager;
class ZQI_PrerenderSurface;

class LineSurface {
public:
    LineSurface();
    LineSurface(const LineSurface&);
    LineSurface& operator=(const LineSurface&) = delete;
    ~LineSurface();

    // Made again at width x height in the current document (no texture while a side is 0).
    void Create(UINT width, UINT height);
    IDirect3DTexture9* Texture() const;
    UINT Width() const;
    UINT Height() const;
    // Leaves its document and drops the texture.
    void Release();

private:

    std::unique_ptr<ZQI_PrerenderSurface> surface_;
    ZQI_DocResManager* document_ = nullptr;
};
