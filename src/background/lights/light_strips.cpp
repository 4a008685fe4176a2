/*
 * Builds the four-vertex triangle strips the light layers draw with: screen rectangles in strip
 * order, float bit patterns for render states, and textured vertex buffers filled whole or by
 * position only. SetTexturedPositions only locks and rewrites x, y and z, so it needs a buffer
 * that SetTexturedCorners made earlier.
 */
#include "background/lights/light_strips.h"

#include <cstring>

#include "player/render/vertex_formats.h"

QuadGeometry ScreenRect(float left, float top, float right, float bottom)
{
    QuadGeometry q;
    // Corners alternate bottom and top, so vertices 0-1-2 and 1-2-3 form the strip's two
    // triangles.
    q.corners[0].x = left;
    q.corners[0].y = bottom;
    q.corners[1].x = left;
    q.corners[1].y = top;
    q.corners[2].x = right;
    q.corners[2].y = bottom;
    q.corners[3].x = right;
    q.corners[3].y = top;
    return q;
}

DWORD FloatBits(float f)
{
    DWORD bits;
    // memcpy copies the bit pattern without breaking aliasing rules; e.g. 1.0f gives 0x3F800000.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void SetTexturedCorners(SimpleMesh& quad, const QuadCorner (&corners)[4])
{
    quad.vertices.CreateTex1(4);
    quad.primitiveType = D3DPT_TRIANGLESTRIP;
    quad.primitiveCount = 2;
    PositionUVVertex* v = quad.vertices.Lock<PositionUVVertex>(4);
    if (!v) return;
    for (int i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, corners[i].z, corners[i].u, corners[i].v};
    quad.vertices.Unlock();
}

void SetTexturedPositions(SimpleMesh& quad, const float (&xy)[4][2])
{
    PositionUVVertex* v = quad.vertices.Lock<PositionUVVertex>(4);
    if (!v) return;
    for (int i = 0; i < 4; ++i) {
        v[i].x = xy[i][0];
        v[i].y = xy[i][1];
        v[i].z = 0.0f;
    }
    quad.vertices.Unlock();
}
