#pragma once
// A plain render-target texture that survives device loss through the document's
// registry. Its owner sets the size (the back buffer's) and calls OnResetDevice.
#include "platform/d3d9/d3d9.h"
#include "player/render/losable_obj.h"

class ZQI_PrerenderSurface : public ZQI_LosableObj {
public:
    void OnLostDevice() override;
    // Drops the texture and makes it again at width x height (none while a side is 0).
    void OnResetDevice() override;

    IDirect3DTexture9* Texture() const { return texture_.Get(); }

    UINT width = 0;
    UINT height = 0;

private:
    ComPtr<IDirect3DTexture9> texture_;
};
