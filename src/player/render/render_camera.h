#pragma once
// The camera block of a render context: the picture's fitted rectangle in the viewport,
// the zoom that makes the fitted picture fill the target, and the device world, view and
// projection it sets.
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/texture_ref.h"

struct RenderCamera {
    RenderCamera()
    {
        D3DXMatrixIdentity(&pictureMatrix);
        D3DXMatrixIdentity(&zoomMatrix);
        D3DXMatrixIdentity(&world);
        D3DXMatrixIdentity(&projection);
        const D3DXVECTOR3 eye(0.0f, 0.0f, -1.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    }

    // Fits picture inside w x h (and, unless keepSize, onto the back buffer), sets the
    // device transforms and derives the zoom of mode. An empty picture or area fits to
    // nothing: zero scales, zoom 1.
    void FitView(int w, int h, const TextureRef& picture, int mode, bool keepSize);

    D3DXMATRIX pictureMatrix;
    D3DXMATRIX zoomMatrix;
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    float invZoomX = 1.0f;
    float invZoomY = 1.0f;
    float zoomOffsetX = 0.0f;
    float zoomOffsetY = 0.0f;
    // Divisor and offsets of MapWindowPointToScene; nothing changes them here.
    float mapScale = 1.0f;
    float mapOffsetY = 0.0f;
    float mapOffsetX = 0.0f;
    int mode = 1;
    UINT pictureWidthPx = 0;
    UINT pictureHeightPx = 0;
    // Target pixels per fitted-picture pixel.
    float pixelsPerUnitX = 1.0f;
    float pixelsPerUnitY = 1.0f;
    // Picture pixels per viewport pixel.
    float unitsPerPixel = 0.0f;
    // The fitted picture in the viewport, truncated.
    int fitLeft = 0;
    int fitTop = 0;
    int fitRight = 0;
    int fitBottom = 0;
};
