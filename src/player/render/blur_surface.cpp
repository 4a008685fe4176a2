/*
 * Sizes a blur from the thread's render context. A watch on the reduction percent rebuilds A and B
 * when it changes. A device reset rebuilds them only once a full size is known, and
 * ResizeToContext sets that size.
 */
#include "player/render/blur_surface.h"

#include "player/render/render_context.h"

ZQI_BlurSurface::ZQI_BlurSurface() { percentWatch_.Watch(&reductionPercent); }

void ZQI_BlurSurface::OnResetDevice()
{
    if (fullWidth == 0 || fullHeight == 0) return;
    ComputeWorkSize();
    CreateTargets();
}

UINT ZQI_BlurSurface::ContextSide(float size)
{
    // 4294967296 is 2^32, the first value past UINT's range; a NaN fails both tests and gives 0.
    return size >= 1.0f && size < 4294967296.0f ? static_cast<UINT>(size) : 0u;
}

void ZQI_BlurSurface::ContextPictureSize(UINT& width, UINT& height)
{
    width = height = 0;
    if (const RenderContext* context = GetThreadRenderContext()) {
        width = ContextSide(context->pictureWidth);
        height = ContextSide(context->pictureHeight);
    }
}

bool ZQI_BlurSurface::ResizeToContext()
{
    UINT width = 0, height = 0;
    ContextPictureSize(width, height);
    if (width == 0 || height == 0) return false;
    fullWidth = width;
    fullHeight = height;
    ComputeWorkSize();
    CreateTargets();
    return true;
}
