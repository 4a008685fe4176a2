/*
 * Turns a list of strip samples into vertices and indices in locked buffers. Each sample gives a
 * left and a right edge vertex and each span adds a centre vertex. The cursor carries the write
 * position, the index count and the next vertex base from one strip to the next. A separate helper
 * intersects two lines in the plane.
 */
#include "particles/trees/line_strip.h"

#include <cmath>

#include "particles/trees/colour_bytes.h"

namespace {

D3DXVECTOR3 Placed(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Both texture coordinate sets get the same u and v, and the cursor moves on by one vertex.
void Put(LineStripCursor& c, const D3DXVECTOR3& p, D3DCOLOR colour, float u, float v)
{
    *c.vertex++ = PtclQuadVertex{p.x, p.y, p.z, colour, u, v, u, v};
}

D3DCOLOR Colour(const float multiplier[4], const float rgba[4])
{
    return PackWrappedArgb(multiplier[0] * rgba[0], multiplier[1] * rgba[1], multiplier[2] * rgba[2],
                           multiplier[3] * rgba[3]);
}

void EmitStripEdgePair(const LineStripSample& s, const D3DXMATRIX& m, const float multiplier[4], float k,
                       LineStripCursor& c)
{
    const float hw = s.width * 0.5f;
    const D3DCOLOR colour = Colour(multiplier, s.colour);
    // Left edges take u = 0 and right edges u = 1; v follows the distance along the line.
    const float v = s.textureDistance * k;
    Put(c, Placed(s.position + s.leftOffset * hw, m), colour, 0.0f, v);
    Put(c, Placed(s.position + s.rightOffset * hw, m), colour, 1.0f, v);
}

}  // namespace

void EmitLineStrip(const std::vector<LineStripSample>& samples, const D3DXMATRIX& m, const float multiplier[4],
                   float textureScale, LineStripCursor& c)
{
    const std::size_t n = samples.size();
    if (n < 2) return;
    // Vertices are laid out as the first sample's left and right, then for each span a centre and
    // the next sample's left and right.
    EmitStripEdgePair(samples[0], m, multiplier, textureScale, c);
    for (std::size_t i = 1; i < n; ++i) {
        const LineStripSample& a = samples[i - 1];
        const LineStripSample& b = samples[i];
        float mean[4];
        for (int k = 0; k < 4; ++k) mean[k] = (a.colour[k] + b.colour[k]) * 0.5f;
        const D3DXVECTOR3 middle = (a.position + b.position) * 0.5f;
        Put(c, Placed(middle, m), Colour(multiplier, mean), 0.5f,
            (a.textureDistance + b.textureDistance) * 0.5f * textureScale);
        EmitStripEdgePair(b, m, multiplier, textureScale, c);
    }
    for (std::size_t s = 0; s + 1 < n; ++s) {
        // For span s, h and h + 1 are its first sample's left and right, h + 2 its centre, and h +
        // 3 and h + 4 the next sample's edges. The four triangles cover the left side, the first
        // edge, the right side and the far edge.
        const std::uint32_t h = c.vertexBase + 3 * std::uint32_t(s);
        for (std::uint32_t index : {h, h + 3, h + 2, h, h + 2, h + 1, h + 1, h + 2, h + 4, h + 2, h + 3, h + 4})
            c.index.Put(index);
    }
    c.indexCount += 12 * (n - 1);
    // n = 3 writes 8 vertices and 24 indices, so the next strip's indices start 8 further on.
    c.vertexBase += std::uint32_t(3 * n - 1);
}

bool IntersectLines2D(const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3, const D3DXVECTOR3& p4,
                      D3DXVECTOR3& point)
{
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
    const double det = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // The negated test also turns away a NaN determinant.
    if (!(std::fabs(det) >= 1e-7)) return false;
    const double u = x1 * y2 - y1 * x2;
    const double v = x3 * y4 - y3 * x4;
    // Lines through (0,0),(2,2) and (0,2),(2,0) give det -8 and the point (1,1).
    point = D3DXVECTOR3(float((u * (x3 - x4) - v * (x1 - x2)) / det), float((u * (y3 - y4) - v * (y1 - y2)) / det), 0.0f);
    return true;
}
