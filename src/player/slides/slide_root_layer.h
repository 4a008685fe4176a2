#pragma once
// What a slide and the show ask of the slide's root layer. The compositor implements it; the
// slide reaches the layer only through this, so the schedule and the stored form of slides
// do not depend on the drawing code.
#include <cstdint>
#include <memory>

#include "player/objects/render_obj.h"
#include "player/render/quad_geometry.h"

class DS_IOF_Archive;
class QuadNode;

class SlideRootLayer {
public:
    virtual ~SlideRootLayer() = default;

    // The layer's whole record: class name, version, body.
    virtual void SaveRecord(DS_IOF_Archive& ar) = 0;

    virtual void InitDeviceObjects() = 0;
    virtual void ReleaseDeviceObjects() = 0;
    virtual void SetDefaultRenderStates() = 0;
    // Drops the render targets the layer composes into while its slide is live; the next
    // SetDefaultRenderStates makes them again. Nothing by default.
    virtual void ReleaseRenderTargets() {}
    // At a slide change, on the entering slide's layer: the render targets of from (the
    // leaving slide's layer) become this layer's, so that the next SetDefaultRenderStates
    // keeps those of the size it needs instead of making them again; from holds none
    // afterwards. By default from drops its targets.
    virtual void TakeRenderTargets(SlideRootLayer& from) { from.ReleaseRenderTargets(); }
    virtual void UpdateViewport(const QuadGeometry& rect) = 0;
    virtual void PopViewport() = 0;
    virtual void RestartCamera(bool play) = 0;
    virtual void UpdateCamera(float time) = 0;
    virtual void SetFitMode(int mode) = 0;

    virtual bool NeedsClear() = 0;
    virtual void BeginDraw() = 0;
    virtual void DrawBackground(int arg) = 0;
    virtual void Composite(const RenderObjectVector& objects, int& layersLeft) = 0;
    virtual void DrawBorders(int arg) = 0;
    virtual void DrawScreenColorQuad(QuadNode* quad) = 0;
};

// Reads one root-layer record (class name, version, body) by its class name; an unknown name
// throws DS_Error like any other unknown class.
using RootLayerReader = std::unique_ptr<SlideRootLayer> (*)(DS_IOF_Archive& ar);

// The reader slides use; the player's registration installs the compositor's. Without one,
// every root-layer record fails the load.
void SetRootLayerReader(RootLayerReader reader);
std::unique_ptr<SlideRootLayer> ReadRootLayer(DS_IOF_Archive& ar);
