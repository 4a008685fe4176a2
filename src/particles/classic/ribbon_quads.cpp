/*
 * Writes the ribbon quad by quad. Each builder places the new point's edges, from its own tangent,
 * widened as a miter, or along the segment. It then writes four vertices joining the previous
 * point's edges to the new one's. The new point is changed in place so the caller can pass it as
 * the previous point of the next quad.
 */
#include "particles/classic/ribbon_quads.h"

#include <cmath>

#include "particles/classic/classic_params.h"
#include "particles/classic/particle_system_mech.h"

namespace {

// Past this the miter of a sharp turn would reach far outside the ribbon (at a cusp it has
// no finite length): at most 4 x the half width, where 1 - s^2 = 1/16.
constexpr float kMinMiterCosine2 = 1.0f / 16.0f;

void SetVertex(DX_V::PCT& vertex, const D3DXVECTOR3& at, D3DCOLOR colour, float u, float v)
{
    vertex.x = at.x;
    vertex.y = at.y;
    vertex.z = at.z;
    vertex.colour = colour;
    vertex.u = u;
    vertex.v = v;
}

// The left edge takes u 1 and the right edge u 0. Each end keeps its own point's colour and v, so
// both blend along the quad.
void WriteRibbonQuad(DX_V::PCT* quad, const RibbonPoint& previous, const RibbonPoint& point)
{
    const D3DCOLOR now = PackRibbonColour(point), before = PackRibbonColour(previous);
    SetVertex(quad[0], point.left, now, 1.0f, point.v);
    SetVertex(quad[1], previous.left, before, 1.0f, previous.v);
    SetVertex(quad[2], point.right, now, 0.0f, point.v);
    SetVertex(quad[3], previous.right, before, 0.0f, previous.v);
}

void PlaceEdgesAt(RibbonPoint& p, float offset)
{
    // With a unit tangent the offset is a distance: a tangent of (1,0,0) and an offset of 2 give a
    // side of (0,2,0), putting left 2 up and right 2 down in y.
    const D3DXVECTOR3 side(-p.tangent.y * offset, p.tangent.x * offset, 0.0f);
    p.left = p.position + side;
    p.right = p.position - side;
    p.edgesValid = 1.0f;
}

}  // namespace

void RibbonPoint::PlaceEdges(float halfWidth) { PlaceEdgesAt(*this, halfWidth); }

D3DCOLOR PackRibbonColour(const RibbonPoint& p) { return PackArgb(p.colour[3], p.colour[0], p.colour[1], p.colour[2]); }

void BuildRibbonQuadMiter(DX_V::PCT* quad, const RibbonPoint& previous, float width, RibbonPoint& point)
{
    const D3DXVECTOR3 d = point.position - previous.position;
    const float length = D3DXVec3Length(&d);
    if (length > 0.0f) {
        // s is the sine between the segment and the tangent, and dividing by the cosine keeps the
        // width across the segment. At 60 degrees cosine2 is 0.25, and the offset doubles to the
        // full width.
        const float s = (d.y * point.tangent.x - d.x * point.tangent.y) / length;
        const float cosine2 = 1.0f - s * s;
        PlaceEdgesAt(point, width * 0.5f / std::sqrt(cosine2 > kMinMiterCosine2 ? cosine2 : kMinMiterCosine2));
    } else {
        point = previous;
    }
    WriteRibbonQuad(quad, previous, point);
}

void BuildRibbonQuadAtTangent(DX_V::PCT* quad, const RibbonPoint& previous, float width, RibbonPoint& point)
{
    PlaceEdgesAt(point, width * 0.5f);
    WriteRibbonQuad(quad, previous, point);
}

void BuildRibbonQuadAlongSegment(DX_V::PCT* quad, const RibbonPoint& previous, float width, RibbonPoint& point)
{
    const D3DXVECTOR3 d = point.position - previous.position;
    const float length = D3DXVec3Length(&d);
    if (length > 0.0f) {
        point.tangent = d / length;
        PlaceEdgesAt(point, width * 0.5f);
    } else {
        point = previous;
    }
    WriteRibbonQuad(quad, previous, point);
}

// The negated test also catches NaN. An infinite quotient, such as 1e30 over 1e-30, gives 0.
float LineRatio(float part, float whole)
{
    if (!(whole > 0.0f)) return 0.0f;
    const float r = part / whole;
    return std::isfinite(r) ? r : 0.0f;
}

float RibbonTextureLength(const ClassicParticleParams& look, float width)
{
    const TextureFrameSet* set = look.FirstSet();
    return set ? width * set->aspect : 0.0f;
}

// COLORREF keeps red in the low byte, so 0x0000FF gives a colour of 1, 0, 0.
void SetRibbonColour(RibbonPoint& p, const ClassicParticleParams& look, float alpha255)
{
    const std::vector<COLORREF>& list = look.colour.colours.value;
    const COLORREF c = list.empty() ? 0xFFFFFFu : list.front();
    p.colour[0] = float(c & 0xFFu) / 255.0f;
    p.colour[1] = float((c >> 8) & 0xFFu) / 255.0f;
    p.colour[2] = float((c >> 16) & 0xFFu) / 255.0f;
    p.colour[3] = alpha255 / 255.0f;
}
