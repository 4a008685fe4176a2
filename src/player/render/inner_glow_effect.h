#pragma once
// A blur with a colour for its owner's glow and a target of the render context's frame
// size (cleared by every use, and shared as the work targets are), all rebuilt from the
// context.
#include "framework/params/scaled_params.h"
#include "player/render/blur_surface.h"

class ZQI_InnerGlowEffect : public ZQI_BlurSurface {
public:
    // The work textures and the frame-size target: every default-pool texture must go
    // before a device reset.
    void OnLostDevice() override;
    // As the blur surface, then the frame-size target made again at the context's frame
    // size.
    bool ResizeToContext() override;

    IDirect3DTexture9* FrameTarget() const { return frameTarget_.Get(); }

    ColorTranslucency colour;

private:
    ComPtr<IDirect3DTexture9> frameTarget_;
};
