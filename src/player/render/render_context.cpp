/*
 * Places frame units on the render target for one thread. FitViewport builds projection, view, its
 * inverse and fitMatrix from the viewport and frame, and lays the four border bands around the
 * frame. FitToScreen also hands the viewport's size to the camera. World chooses between the scene
 * base and the moving-camera base for every object transform, and MapWindowPointToScene undoes the
 * camera zoom for a window point.
 */
#include "player/render/render_context.h"

#include "player/render/render_device.h"
#include "player/render/texture_utils.h"

namespace {

// Border bands reach this many frame units past every edge of the frame, so bars and
// cropped edges never show what lies outside it.
constexpr float kBand = 1000.0f;

}  // namespace

void RenderContext::FitToScreen(const QuadGeometry& viewportQuad, const TextureRef& picture,
                                const TextureRef& frame, int mode, bool keepSize)
{
    const QuadCorner* c = viewportQuad.corners;
    // Strip order gives left from corner 0, top from corner 1, width from corners 3 and 0, and
    // height from corners 2 and 1.
    const RectF vp{c[0].x, c[1].y, c[3].x - c[0].x, c[2].y - c[1].y};
    FitViewport(vp, {0.0f, 0.0f, float(frame.width), float(frame.height)}, mode);
    pictureWidth = float(picture.width);
    pictureHeight = float(picture.height);
    camera->FitView(int(viewportWidth), int(viewportHeight), picture, mode, keepSize);
}

void RenderContext::FitViewport(const RectF& vp, const RectF& frame, int mode)
{
    frameWidth = frame.w;
    frameHeight = frame.h;
    viewportWidth = vp.w;
    viewportHeight = vp.h;
    fitMode = mode;

    float fitW = vp.w, fitH = vp.h, ox = 0.0f, oy = 0.0f;
    D3DXMATRIX scale;
    if (frame.w > 0.0f && frame.h > 0.0f && vp.w > 0.0f && vp.h > 0.0f) {
        const float r = frame.h / frame.w;
        const float vr = vp.h / vp.w;
        // Example with a 1600x900 frame (r 0.5625) in an 800x800 viewport (vr 1): mode 1 fits the
        // width, giving fitH 450 and oy 175. Mode 2 fits the height, giving fitW about 1422 and ox
        // about -311, which crops the sides.
        if ((mode == 1 && vr < r) || (mode == 2 && r <= vr)) {
            fitW = vp.h / r;
            ox = (vp.w - fitW) * 0.5f;
        } else if (mode == 1 || mode == 2) {
            fitH = r * vp.w;
            oy = (vp.h - fitH) * 0.5f;
        }
        // With the mode 1 example this gives 1600 / 800 x 800 = 1600 across and 900 / 450 x 625 =
        // 1250 down.
        fitScaleX = frame.w / fitW * (vp.w - ox);
        fitScaleY = frame.h / fitH * (vp.h - oy);
        D3DXMatrixScaling(&scale, fitW / frame.w, fitH / frame.h, 1.0f);
    } else {
        // Nothing to fit: everything collapses onto the viewport's origin.
        fitScaleX = fitScaleY = 0.0f;
        D3DXMatrixScaling(&scale, 0.0f, 0.0f, 1.0f);
    }

    const D3DSURFACE_DESC target = GetRenderTargetDesc();
    if (target.Width > 0 && target.Height > 0) {
        D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, float(target.Width), float(target.Height), 0.0f, -5000.0f,
                                   5000.0f);
    } else {
        D3DXMatrixIdentity(&projection);
    }

    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, ox + vp.x, oy + vp.y, 0.0f);
    D3DXMatrixMultiply(&view, &scale, &shift);
    // A zero scale makes view singular; identity then keeps inverseView finite.
    if (!D3DXMatrixInverse(&inverseView, nullptr, &view)) D3DXMatrixIdentity(&inverseView);
    D3DXMatrixTranslation(&shift, ox - vp.x, oy - vp.y, 0.0f);
    D3DXMatrixMultiply(&fitMatrix, &scale, &shift);

    const float W = frameWidth, H = frameHeight;
    using V = D3DXVECTOR3;
    // Each band reaches kBand past both ends of its edge, so neighbouring bands overlap at the
    // frame's corners and leave no gap. The vertices follow QuadNode's strip order.
    borderQuads[0].SetColoredCorners(V(W + kBand, -kBand, 0), V(W + kBand, 0, 0), V(-kBand, -kBand, 0), V(-kBand, 0, 0));
    borderQuads[1].SetColoredCorners(V(-kBand, -kBand, 0), V(0, -kBand, 0), V(-kBand, H + kBand, 0), V(0, H + kBand, 0));
    borderQuads[2].SetColoredCorners(V(-kBand, H + kBand, 0), V(-kBand, H, 0), V(W + kBand, H + kBand, 0),
                                     V(W + kBand, H, 0));
    borderQuads[3].SetColoredCorners(V(W + kBand, H + kBand, 0), V(W, H + kBand, 0), V(W + kBand, -kBand, 0),
                                     V(W, -kBand, 0));
}

D3DXMATRIX RenderContext::World(const D3DXMATRIX& M) const
{
    // Mode 3 returns the local matrix alone, with no scene, camera or parallax base.
    if (fitMode == 3) return M;
    // With D3DX row vectors, M applies first, then the base, then the parallax.
    D3DXMATRIX world = M * (cameraMoving ? cameraMatrix : sceneMatrix);
    if (cameraMoving) world = world * parallaxMatrix;
    return world;
}

void RenderContext::SetWorldTransform(const D3DXMATRIX& M) const
{
    const D3DXMATRIX world = World(M);
    if (IDirect3DDevice9* device = GetRenderDevice()) device->SetTransform(D3DTS_WORLD, &world);
}

D3DXMATRIX* RenderContext::GetWorldViewProj(D3DXMATRIX* out, const D3DXMATRIX& M) const
{
    *out = World(M) * view * projection;
    return out;
}

void RenderContext::DrawBorderQuads() const
{
    IDirect3DDevice9* device = GetRenderDevice();
    if (!device) return;
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // The bands use sceneMatrix rather than the camera, so they stay around the frame while the
    // camera moves.
    device->SetTransform(D3DTS_WORLD, &sceneMatrix);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    for (const QuadNode& band : borderQuads) {
        if (!band.vertices.buffer) continue;
        // A stride of 16 bytes holds three position floats plus one diffuse colour, matching the
        // FVF set above.
        device->SetStreamSource(0, band.vertices.buffer.Get(), 0, 16);
        device->DrawPrimitive(band.primitiveType, 0, band.primitiveCount);
    }
    // Stage 0 takes colour and alpha from the texture again for the draws that follow.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

void RenderContext::ReleaseBorderQuads()
{
    for (QuadNode& band : borderQuads) band.Release();
}

D3DXVECTOR3 MapWindowPointToScene(const QuadGeometry& canvasQuad, int canvasWidth, int canvasHeight,
                                  const D3DXVECTOR3& p)
{
    const RenderContext* context = GetThreadRenderContext();
    if (!context || !context->camera) return p;
    const RenderCamera& cam = *context->camera;
    const QuadCorner* c = canvasQuad.corners;
    const float spanX = c[3].x - c[0].x, spanY = c[2].y - c[1].y;
    // A canvas without extent shows nothing: its points map onto the picture's corner.
    const float fx = spanX != 0.0f ? float(canvasWidth) * (p.x - c[0].x) / spanX : 0.0f;
    const float fy = spanY != 0.0f ? float(canvasHeight) * (p.y - c[1].y) / spanY : 0.0f;
    return {fx * (cam.invZoomX / cam.mapScale) - (cam.zoomOffsetX / cam.mapScale + cam.mapOffsetX),
            fy * (cam.invZoomY / cam.mapScale) - (cam.zoomOffsetY / cam.mapScale + cam.mapOffsetY), p.z};
}
