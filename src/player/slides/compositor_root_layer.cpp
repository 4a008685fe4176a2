/*
 * Wraps a DS_2D_Light read from the archive and passes each root-layer call on to it.
 */
#include "player/slides/compositor_root_layer.h"

#include "framework/archive/archive.h"

std::unique_ptr<SlideRootLayer> ReadCompositorRootLayer(DS_IOF_Archive& ar)
{
    return std::make_unique<CompositorRootLayer>(ar.ReadObjectByName<DS_2D_Light>());
}

void CompositorRootLayer::TakeRenderTargets(SlideRootLayer& from)
{
    // Render targets move only between compositors; any other root layer just releases its own.
    if (auto* compositor = dynamic_cast<CompositorRootLayer*>(&from))
        light_->TakeRenderTargets(compositor->Light());
    else
        from.ReleaseRenderTargets();
}
