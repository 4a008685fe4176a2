/*
 * Derives a render context's camera state from one fit. The picture is letterboxed into the
 * viewport by QuadGeometry and, unless keepSize is set, carried onto the back buffer; the
 * resulting rectangle feeds the projection, the picture matrix and a per-mode zoom. FitView
 * overwrites every derived field on each call and pushes world, view and projection to the device
 * when one exists. Ratio keeps empty fits at zero scales instead of infinities.
 */
#include "player/render/render_camera.h"

#include "player/render/quad_geometry.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"

namespace {

// num / den, or 0 where an empty fit would divide by zero.
float Ratio(float num, float den) { return den != 0.0f ? num / den : 0.0f; }

// (2 lo + (hi - lo)) / (hi - lo): the zoom that makes a centred span fill its whole axis.
float FillZoom(float lo, float hi) { return (2.0f * lo + (hi - lo)) / (hi - lo); }

}  // namespace

void RenderCamera::FitView(int w, int h, const TextureRef& picture, int fitMode, bool keepSize)
{
    mode = fitMode;
    pictureWidthPx = picture.width;
    pictureHeightPx = picture.height;

    QuadGeometry fit;
    fit.FitImage(picture, w, h);
    // These are truncated while still in viewport units, before any back-buffer scaling: corner 0
    // is bottom-left, 1 top-left and 3 top-right.
    fitLeft = int(fit.corners[0].x);
    fitTop = int(fit.corners[1].y);
    fitRight = int(fit.corners[3].x);
    fitBottom = int(fit.corners[0].y);
    const float fw = float(w), fh = float(h);
    const bool empty = !(fit.corners[3].x > fit.corners[0].x && fit.corners[0].y > fit.corners[1].y);
    if (empty) {
        unitsPerPixel = 0.0f;
    } else {
        // When the fit fills the viewport's width, the picture width sets the ratio; otherwise the
        // fit fills the height and the picture height does.
        unitsPerPixel = fit.corners[3].x - fit.corners[0].x == fw ? float(picture.width) / fw
                                                                   : float(picture.height) / fh;
    }

    float backW = fw, backH = fh;
    // With keepSize the rectangle stays in viewport units and the viewport size stands in for the
    // back buffer, so the ratios below stay within one space.
    if (!keepSize) {
        fit.ScaleToBackBuffer(w, h);
        const D3DSURFACE_DESC back = GetBackBufferDesc();
        backW = float(back.Width);
        backH = float(back.Height);
    }
    const float left = fit.corners[0].x, top = fit.corners[1].y;
    const float right = fit.corners[3].x, bottom = fit.corners[0].y;

    if (w > 0 && h > 0) {
        D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, fw, fh, 0.0f, -5000.0f, 5000.0f);
    } else {
        D3DXMatrixIdentity(&projection);
    }
    pixelsPerUnitX = Ratio(backW, right - left);
    pixelsPerUnitY = Ratio(backH, bottom - top);

    D3DXMATRIX scale, shift;
    const float s = Ratio(1.0f, unitsPerPixel);
    D3DXMatrixScaling(&scale, s, s, 1.0f);
    // The offset turns the fitted corner's back-buffer position back into viewport units.
    D3DXMatrixTranslation(&shift, Ratio(left * fw, backW), Ratio(top * fh, backH), 0.0f);
    D3DXMatrixMultiply(&pictureMatrix, &scale, &shift);

    if (IDirect3DDevice9* device = GetRenderDevice()) {
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    float zoomX = 1.0f, zoomY = 1.0f;
    const bool spans = right > left && bottom > top;
    if (spans && fitMode == 2) {
        // Mode 2 zooms uniformly along the barred axis. A left of 0 means the width is already
        // filled, so the top and bottom margins decide.
        zoomX = zoomY = left == 0.0f ? FillZoom(top, bottom) : FillZoom(left, right);
    } else if (spans && (fitMode == 0 || fitMode == 3)) {
        // For a span centred on an axis of length lo + hi, FillZoom is the axis over the span:
        // left 100 and right 700 give 800 / 600 = 4/3.
        zoomX = FillZoom(left, right);
        zoomY = FillZoom(top, bottom);
    }
    // The offset makes the zoom pivot on the picture centre. With width 800 and zoom 4/3 the
    // offset is -100, so x = 400 maps to (400 - 100) x 4/3 = 400.
    zoomOffsetX = (1.0f - zoomX) * 0.5f * float(pictureWidthPx) / zoomX;
    zoomOffsetY = (1.0f - zoomY) * 0.5f * float(pictureHeightPx) / zoomY;
    invZoomX = 1.0f / zoomX;
    invZoomY = 1.0f / zoomY;
    D3DXMatrixTranslation(&shift, zoomOffsetX, zoomOffsetY, 0.0f);
    D3DXMatrixScaling(&scale, zoomX, zoomY, 1.0f);
    D3DXMatrixMultiply(&zoomMatrix, &shift, &scale);
}
