#pragma once
// A blur sized from the render context's picture, rebuilt when its reduction percent
// changes and after every device reset.
#include "framework/params/media_controls.h"
#include "player/render/blur_effect.h"

class ZQI_BlurSurface : public ZQI_BlurEffect {
public:
    ZQI_BlurSurface();

    // With a full size: the work size again and A and B made at it.
    void OnResetDevice() override;
    // Full size from the render context's picture, then as OnResetDevice; false (nothing
    // done) while the picture has no area or there is no context.
    bool ResizeToContext() override;

protected:
    // The full size (picture size) of the current render context, truncated; 0 x 0 without
    // a context.
    static void ContextPictureSize(UINT& width, UINT& height);
    // A context size truncated to whole pixels; 0 for a negative, huge or NaN size.
    static UINT ContextSide(float size);

private:
    SmartCalbackCtrl<ZQI_BlurSurface> percentWatch_{&ZQI_BlurSurface::OnPercentChanged, this, nullptr};
};
