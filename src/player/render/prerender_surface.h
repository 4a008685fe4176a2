#pragma once
// A plain render-target texture that survives device loss through the document's
// registry. Its owner sets the size (the back buffer's) and calls OnResetDevice.
#include "platform/d3d9/d3d9.h"
#include "player/render/losable_obj.h"

class ZQI_PrerenderSurface : public ZQI_LosableObj {
public:
    void OnLostDevice() override;
    // A texture of width x height (none while a side is 0): the one held when it has that
    // size, else a new one. Its owners clear it before every drawing into it.
    void OnResetDevice() override;

    IDirect3DTexture9* Texture() const { return texture_.Get(); }

    UINT width = 0;
    UINT height = 0;

private:
    ComPtr<IDirect3DTexture9> texture_;
};
