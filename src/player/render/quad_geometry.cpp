/*
 * Builds and rescales the corner positions of a screen rectangle: the back buffer's full extent, a
 * picture letterboxed into an area, or an existing layout stretched onto the back buffer. Both
 * builders first reset to the default quad, so z and texture coordinates always come from the
 * constructor.
 */
#include "player/render/quad_geometry.h"

#include "player/render/texture_utils.h"

QuadGeometry::QuadGeometry()
    : corners{{0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
              {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
              {0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
              {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}}
{
}

void QuadGeometry::SetToBackBuffer()
{
    *this = QuadGeometry();
    const D3DSURFACE_DESC desc = GetBackBufferDesc();
    const float w = float(desc.Width), h = float(desc.Height);
    // Only the larger-y and right-hand coordinates change, because the default positions are
    // already the top-left origin.
    corners[0].y = h;
    corners[2].x = w;
    corners[2].y = h;
    corners[3].x = w;
}

void QuadGeometry::FitImage(const TextureRef& image, int w, int h)
{
    FitImage(float(image.width), float(image.height), w, h);
}

void QuadGeometry::FitImage(float imageWidth, float imageHeight, int w, int h)
{
    *this = QuadGeometry();
    // An empty picture or area has no aspect to keep: every corner stays at (0, 0).
    if (!(imageWidth > 0.0f && imageHeight > 0.0f) || w <= 0 || h <= 0) return;
    const float areaW = float(w), areaH = float(h);
    const float aspect = imageHeight / imageWidth;
    float fitW = areaW, fitH = areaH, x0 = 0.0f, y0 = 0.0f;
    // A picture that is taller than the area, relative to width, fills the height and is centred
    // horizontally; otherwise it fills the width. Example: 1600x900 in 800x600 gives aspect
    // 0.5625, below 0.75, so fitH = 450 and y0 = 75.
    if (aspect > areaH / areaW) {
        fitW = areaH / aspect;
        x0 = (areaW - fitW) * 0.5f;
    } else {
        fitH = areaW * aspect;
        y0 = (areaH - fitH) * 0.5f;
    }
    corners[0].x = x0;
    corners[0].y = y0 + fitH;
    corners[1].x = x0;
    corners[1].y = y0;
    corners[2].x = x0 + fitW;
    corners[2].y = y0 + fitH;
    corners[3].x = x0 + fitW;
    corners[3].y = y0;
}

void QuadGeometry::ScaleToBackBuffer(int w, int h)
{
    const D3DSURFACE_DESC desc = GetBackBufferDesc();
    // A rectangle laid out in an empty space collapses rather than scaling by infinity.
    const float sx = w > 0 ? float(desc.Width) / float(w) : 0.0f;
    const float sy = h > 0 ? float(desc.Height) / float(h) : 0.0f;
    // Only positions scale; z and uv stay, so this applies to a quad already built by FitImage or
    // SetToBackBuffer.
    for (QuadCorner& c : corners) {
        c.x *= sx;
        c.y *= sy;
    }
}
