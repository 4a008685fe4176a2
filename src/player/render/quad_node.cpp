/*
 * Writes the four vertices of a QuadNode, either as pre-transformed screen vertices or as
 * world-space coloured vertices. BuildQuad creates a buffer, locks it and runs a position writer.
 * Those writers use the vertices already locked and leave unlocking to BuildQuad, while the
 * colour, alpha and corner setters lock and unlock on their own. The alpha setters change only the
 * top byte, and SetColoredQuadRGB changes only the lower three.
 */
#include "player/render/quad_node.h"

#include <cmath>
#include <cstdint>

#include "player/render/vertex_formats.h"

namespace {

// The low byte of trunc(value x 255); values no int can hold give 0.
std::uint32_t AlphaByte(float value)
{
    const float t = value * 255.0f;
    // Out-of-range values, infinities and NaN fail this test, and converting them to int32 would
    // be undefined. Example: 0.5 gives 127, and 1.5 gives 382, whose low byte is 126.
    if (!(std::fabs(t) < 2147483648.0f)) return 0;
    return std::uint32_t(std::int32_t(t)) & 0xFFu;
}

}  // namespace

template <class V>
void QuadNode::SetCornerAlphas(float a, float b, float c, float d)
{
    // This takes its own lock and unlock, so it works on a quad already built, outside BuildQuad.
    V* v = vertices.Lock<V>(4);
    if (!v) return;
    // Arguments run over the larger-y edge first: vertices 0 and 2, then 1 and 3.
    const float alphas[4] = {a, c, b, d};
    for (int i = 0; i < 4; ++i) v[i].colour = (v[i].colour & 0x00FFFFFFu) | (AlphaByte(alphas[i]) << 24);
    vertices.Unlock();
}

void QuadNode::BuildScreenQuad(const QuadGeometry& quad, D3DCOLOR colour)
{
    // The position writer runs inside BuildQuad's lock, after the buffer exists and the strip
    // primitives are set.
    BuildQuad<ScreenVertex>([&] { vertices.CreateScreenQuad(); }, colour, [&] { WriteScreenPositions(quad); });
}

void QuadNode::WriteScreenPositions(const QuadGeometry& quad) { WriteScreenCorners<ScreenVertex>(quad); }

void QuadNode::SetScreenCornerAlphas(float a, float b, float c, float d)
{
    SetCornerAlphas<ScreenVertex>(a, b, c, d);
}

void QuadNode::BuildColoredQuad(const RectF& rect, D3DCOLOR colour)
{
    BuildQuad<ColoredVertex>([&] { vertices.CreateColoredQuad(); }, colour, [&] { SetColoredQuadRect(rect); });
}

void QuadNode::SetColoredQuadRect(const RectF& r)
{
    // This writes through the lock BuildQuad holds and does not unlock, because BuildQuad's Unlock
    // follows the colour pass.
    ColoredVertex* v = vertices.Locked<ColoredVertex>(4);
    if (!v) return;
    const float xs[4] = {r.x, r.x, r.x + r.w, r.x + r.w};
    const float ys[4] = {r.y + r.h, r.y, r.y + r.h, r.y};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = 0.0f;
    }
}

void QuadNode::SetColoredQuadRGB(D3DCOLOR colour)
{
    ColoredVertex* v = vertices.Lock<ColoredVertex>(4);
    if (!v) return;
    // Keeping alpha preserves any corner fade set by SetColoredCornerAlphas.
    for (int i = 0; i < 4; ++i) v[i].colour = (v[i].colour & 0xFF000000u) | (colour & 0x00FFFFFFu);
    vertices.Unlock();
}

void QuadNode::SetColoredCornerAlphas(float a, float b, float c, float d)
{
    SetCornerAlphas<ColoredVertex>(a, b, c, d);
}

void QuadNode::SetColoredCorners(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2,
                                 const D3DXVECTOR3& c3)
{
    ColoredVertex* v = vertices.Lock<ColoredVertex>(4);
    if (!v) return;
    const D3DXVECTOR3* corners[4] = {&c0, &c1, &c2, &c3};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i]->x;
        v[i].y = corners[i]->y;
        v[i].z = corners[i]->z;
    }
    vertices.Unlock();
}

void QuadNode::Release()
{
    // primitiveType and primitiveCount are left as they were.
    vertices.Release();
    controller.reset();
    children.clear();
}
