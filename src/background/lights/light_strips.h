#pragma once
// Pieces the light layers share: the four-vertex strips they draw their bands and
// full-picture passes with, their screen rectangles and bump-matrix states.
#include "player/render/quad_geometry.h"
#include "player/render/simple_mesh.h"

// A world-space vertex with two texture-coordinate pairs: the lake's plane, the glass ball
// and its stand.
struct PositionTwoUVVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX2;
    float x, y, z, u0, v0, u1, v1;
};
static_assert(sizeof(PositionTwoUVVertex) == 28);

// A screen rectangle in strip order (corner 0 bottom-left, 3 top-right), rhw 1.
QuadGeometry ScreenRect(float left, float top, float right, float bottom);
// A float's bits as a render-state value (the bump matrix entries).
DWORD FloatBits(float f);

// A fresh XYZ|TEX1 buffer of four vertices (the old one released), a strip of two
// triangles, holding corners (x, y, z, u, v) in order. Nothing is written without a buffer.
void SetTexturedCorners(SimpleMesh& quad, const QuadCorner (&corners)[4]);
// The four positions (z 0) in order; texture coordinates kept. Nothing without a buffer.
void SetTexturedPositions(SimpleMesh& quad, const float (&xy)[4][2]);
