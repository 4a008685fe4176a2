// The static line's ribbon over an arc interval of its path: a point at s0, one at every
// sample inside the interval and one at s1 (or the path's end), each with the width and
// alpha at its distance to the leading end s1; then the head at that end.
#include "geometry/vec3.h"
#include "particles/classic/line_ctrl.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/ribbon_quads.h"

namespace {

D3DXVECTOR3 PositionOf(const CurveSample& s) { return D3DXVECTOR3(s.x, s.y, s.z); }
D3DXVECTOR3 TangentOf(const CurveSample& s) { return D3DXVECTOR3(s.tx, s.ty, s.tz); }

// Quads from the cursor's place over len of arc: the segments the interval touches.
std::int64_t RibbonQuadCount(const CurveTable& table, const CurveCursor& cursor, float len)
{
    const int n = int(table.size());
    if (n < 2 || len == 0.0f) return 0;
    float acc = cursor.distance + len;
    int i = cursor.segment;
    while (i < n - 1 && acc > table[std::size_t(i)].segmentLength) {
        acc -= table[std::size_t(i)].segmentLength;
        ++i;
    }
    return std::int64_t(i) - cursor.segment + 1;
}

}  // namespace

void ZQI_StaticLineCtrl::BuildRibbon(float s0, float s1)
{
    const CurveTable& table = samples;
    const int n = int(table.size());
    const float len = s1 - s0;
    const float textureLength = RibbonTextureLength(lineParams, width.result);
    const auto pointAt = [&](const D3DXVECTOR3& position, const D3DXVECTOR3& tangent, float x) {
        RibbonPoint p;
        p.position = position;
        p.tangent = tangent;
        p.v = LineRatio(x, textureLength);
        SetRibbonColour(p, lineParams, OpacityAt(x));
        return p;
    };

    CurveCursor cursor{&table, 0, 0.0f};
    D3DXVECTOR3 P(0.0f, 0.0f, 0.0f), T(1.0f, 0.0f, 0.0f);
    if (n >= 2) {
        cursor.Advance(s0, &P, &T);
    } else if (n == 1) {
        P = PositionOf(table[0]);
        T = TangentOf(table[0]);
    }
    T = geom::Normalize(T);
    RibbonPoint previous = pointAt(P, T, len);
    previous.PlaceEdges(WidthAt(len) * 0.5f);

    ClassicBatch* batch = mech ? mech->Batch(0) : nullptr;
    const std::uint32_t capacity = mech ? mech->GrowBatch(0, RibbonQuadCount(table, cursor, len)) : 0;
    DX_V::PCT* vertices = batch && capacity > 0 ? batch->vertices.Lock<DX_V::PCT>(4 * capacity) : nullptr;
    std::uint32_t written = 0;
    float remaining = len;
    while (remaining > 0.0f) {
        if (n < 2) {
            remaining = 0.0f;
        } else if (cursor.segment >= n - 1) {
            P = PositionOf(table.back());
            T = TangentOf(table.back());
            remaining = 0.0f;
        } else {
            const CurveSample& a = table[std::size_t(cursor.segment)];
            const CurveSample& b = table[std::size_t(cursor.segment) + 1];
            const float d = cursor.distance + remaining;
            cursor.distance = 0.0f;
            if (d > a.segmentLength || !(a.segmentLength > 0.0f)) {
                P = PositionOf(b);
                T = TangentOf(b);
                ++cursor.segment;
                remaining = d - a.segmentLength;
            } else {
                T = (PositionOf(b) - PositionOf(a)) / a.segmentLength;
                P = PositionOf(a) + T * d;
                remaining = 0.0f;
            }
        }
        RibbonPoint point = pointAt(P, T, remaining);
        // Past the batch's size the walk goes on for the head, writing nothing more.
        if (vertices && written < capacity) {
            BuildRibbonQuadMiter(vertices + 4 * written, previous, WidthAt(remaining), point);
            ++written;
        }
        previous = point;
    }
    if (vertices) batch->vertices.Unlock();
    if (batch) mech->quadCounts[0] = vertices ? written : 0;

    UpdateCtrlParticleList(heads, speed.step);
    if (!heads.empty()) {
        CtrlParticle& head = *heads.front();
        head.position = P + D3DXVECTOR3(-T.y, T.x, 0.0f) * headNormalOffset.value + T * headTangentOffset.value;
        head.velocity = T;
    }
    if (mech) params.BuildQuads(heads, *mech, float(params.particleSize.value), 1);
}
