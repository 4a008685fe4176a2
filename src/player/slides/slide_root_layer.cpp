/*
 * Keeps a single process-wide root-layer reader. ReadRootLayer throws when no reader is installed
 * or when the reader returns nothing.
 */
#include "player/slides/slide_root_layer.h"

#include "framework/archive/archive.h"

namespace {
RootLayerReader g_rootLayerReader = nullptr;
}  // namespace

void SetRootLayerReader(RootLayerReader reader) { g_rootLayerReader = reader; }

std::unique_ptr<SlideRootLayer> ReadRootLayer(DS_IOF_Archive& ar)
{
    if (!g_rootLayerReader) {
        // The class name is read only so that the error can name it.
        const zqi_string name = ar.ReadWString();
        throw DS_Error(u"unknown root layer class: " + name);
    }
    std::unique_ptr<SlideRootLayer> layer = g_rootLayerReader(ar);
    if (!layer) throw DS_Error(u"root layer not read");
    return layer;
}
