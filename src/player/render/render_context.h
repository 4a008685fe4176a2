#pragma once
// The per-thread render context: how scene (frame) units are put on the render target,
// the camera's matrices, the per-object parallax, the border bands around the fitted
// frame and the camera block.
#include <initializer_list>
#include <memory>

#include "framework/context/render_context_view.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/quad_geometry.h"
#include "player/render/quad_node.h"
#include "player/render/render_camera.h"
#include "player/render/texture_ref.h"

struct RenderContext : RenderContextView {
    RenderContext() : camera(std::make_unique<RenderCamera>())
    {
        for (D3DXMATRIX* m : {&projection, &view, &fitMatrix, &sceneMatrix, &cameraMatrix,
                              &parallaxMatrix}) {
            D3DXMatrixIdentity(m);
        }
    }

    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Fits frame into the rectangle of viewportQuad (strip order), then the camera fits
    // picture into the viewport's size.
    void FitToScreen(const QuadGeometry& viewportQuad, const TextureRef& picture, const TextureRef& frame, int mode,
                     bool keepSize);
    // Projection over the current render target, view and fit of frame inside vp by mode
    // (1 inside with bars, 2 fill and crop, 3 own target, others stretch), border bands. An
    // empty frame or viewport fits to nothing: zero scales, no NaN.
    void FitViewport(const RectF& vp, const RectF& frame, int mode);
    // Device world for drawing with M as the object's local matrix.
    void SetWorldTransform(const D3DXMATRIX& M) const;
    // The device world for M, times view: where M puts a point on the render target.
    D3DXMATRIX WorldView(const D3DXMATRIX& M) const { return World(M) * view; }
    // world x view x projection for M.
    D3DXMATRIX* GetWorldViewProj(D3DXMATRIX* out, const D3DXMATRIX& M) const;
    // The four black bands top, left, bottom, right; bands without a buffer draw nothing.
    void DrawBorderQuads() const;
    void ReleaseBorderQuads();

    // Orthographic over the current render target's pixel size.
    D3DXMATRIX projection;
    // Frame units -> target pixels.
    D3DXMATRIX view;
    // The fit scale, then the fit offset minus the viewport origin.
    D3DXMATRIX fitMatrix;
    // inverseView and extraMatrix come from the view: target pixels -> frame units.
    // World base while the camera is still.
    D3DXMATRIX sceneMatrix;
    // Camera motion and zoom: world base while cameraMoving.
    D3DXMATRIX cameraMatrix;
    // Per-object parallax translation, applied after cameraMatrix while cameraMoving.
    D3DXMATRIX parallaxMatrix;
    D3DXVECTOR3 cameraOffset{0.0f, 0.0f, 0.0f};
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float pictureWidth = 0.0f;
    float pictureHeight = 0.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    // Frame units at the far edge of the viewport.
    float fitScaleX = 0.0f;
    float fitScaleY = 0.0f;
    bool cameraMoving = false;
    // Top, left, bottom, right; their buffers come from the compositor.
    QuadNode borderQuads[4];
    int fitMode = 1;
    std::unique_ptr<RenderCamera> camera;

private:
    D3DXMATRIX World(const D3DXMATRIX& M) const;
};

// A point in the window's client pixels -> picture units, through the camera of the calling
// thread's render context; canvasQuad, canvasWidth and canvasHeight are the current
// document canvas's. Without a render context the point is returned as it is.
D3DXVECTOR3 MapWindowPointToScene(const QuadGeometry& canvasQuad, int canvasWidth, int canvasHeight,
                                  const D3DXVECTOR3& p);

// The calling thread's RenderContext (null until one is installed).
inline RenderContext* GetThreadRenderContext()
{
    return static_cast<RenderContext*>(static_cast<RenderContextView*>(TlsGetValue(RenderContextSlot())));
}

inline void SetThreadRenderContext(RenderContext* context)
{
    TlsSetValue(RenderContextSlot(), static_cast<RenderContextView*>(context));
}
