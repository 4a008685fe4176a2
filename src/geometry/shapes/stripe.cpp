/*
 * Builds a band of varying width around the curve shape held in curveShape. The width at u is the
 * jittered width value times an optional graph evaluated at u. BandPoint turns (u, v) into the
 * curve point at distance Length * u, offset across the curve by width * (v - 0.5). The curve's
 * offset outline is built by BuildOutline, which the constructor and Read both call last. Most
 * queries go to the curve and give false, zero or an unwritten output when no curve is held.
 */
#include "geometry/shapes/stripe.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/curve_shapes.h"

namespace {

void Percent(UINTSclaleTo<float>& slider)
{
    // Sliders store whole percent, so a scale of 0.01 turns 100 into 1.0 and 25 into 0.25.
    slider.scale = 0.01f;
    slider.offset = 0.0f;
    slider.Recompute();
}

}  // namespace

ZQI_VGeom2D_Stripe::ZQI_VGeom2D_Stripe()
{
    Percent(from);
    Percent(to);
    // Ownership passes to curveShape only if the created object really is a curve. Otherwise the
    // unique_ptr frees it when the constructor ends, and the stripe starts with no curve.
    std::unique_ptr<ZQI_VGeom2D> polyline = CreateVGeom2DByName("ZQI_VGeom2D_Polyline");
    if (auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(polyline.get())) {
        polyline.release();
        curveShape.SetObject(curve);
    }
    // These are set after Percent, so they pass through the 0.01 scale: 0 and 100 give the whole
    // curve, from 0.0 to 1.0.
    from.Set(0u, nullptr);
    to.Set(100u, nullptr);
    BuildOutline();
}

void ZQI_VGeom2D_Stripe::BuildOutline()
{
    if (!curveShape.value) return;
    ZQI_CurveOffsetMaker* maker = curveShape.value->Curve().GetOffsetMaker();
    if (!maker) return;
    // Out to the band's widest half, so that a width graph above 1 finds its points too,
    // and never short of half the width value the curve's other users rely on.
    const float graphMax = width.graph.value ? width.graph.value->MaxValue() : 1.0f;
    // fabs keeps a negative width factor from shrinking the outline. For example, a factor of -4
    // with a graph maximum of 1.5 gives widest 6, so Build receives max(width result, 6) / 2.
    const float widest = std::fabs(WidthFactor()) * graphMax;
    maker->Build(std::max(width.pair.value.result, widest) / 2.0f);
}

bool ZQI_VGeom2D_Stripe::Save(DS_IOF_Archive& ar)
{
    // Version 2 adds from and to, and Read checks the version before reading them.
    ar.WriteClassHeader(u"ZQI_VGeom2D_Stripe", 2);
    if (curveShape.value) {
        curveShape.value->Save(ar);
    } else {
        // An empty polyline is written in place of the missing curve, so a reader can always read
        // one shape object before the width block.
        ZQI_VGeom2D_Polyline empty;  // the form of a stripe that lost its curve
        empty.Save(ar);
    }
    WriteJitterGraphBlock(ar, width);
    WriteParam(ar, from);
    WriteParam(ar, to);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Stripe::Read(DS_IOF_Archive& ar, uint32_t version)
{
    std::unique_ptr<ZQI_VGeom2D> shape = ar.ReadObjectByName<ZQI_VGeom2D>();
    // Only a curve shape can carry a band; any other shape is dropped and the default stays.
    if (auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(shape.get())) {
        shape.release();
        curveShape.SetObject(curve);
    }
    // reset frees the read object when it was not a curve; after release it holds nothing.
    shape.reset();
    ReadJitterGraphBlock(ar, width);
    // Version 1 data has no range, so from and to keep the values they already had.
    if (version > 1) {
        ReadParam(ar, from);
        ReadParam(ar, to);
    }
    ReadBaseLevel(ar);
    BuildOutline();
    return true;
}

bool ZQI_VGeom2D_Stripe::BandPoint(float u, float v, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection)
{
    ZQI_VGeom2D_Curve* curve = curveShape.value.Get();
    if (!curve) return false;
    // v = 0.5 lies on the curve itself. For example, a width of 10 gives an offset of -5 at v = 0
    // and +5 at v = 1.
    const float offset = LengthAlongV(u) * (v - 0.5f);
    D3DXVECTOR3 second(0.0f, 0.0f, 0.0f);
    // An outline that ends short of the offset (an inner side that closed up) has no point.
    if (!curve->PointAtDistance(curve->Length() * u, offset, outPoint, &second)) return false;
    if (outDirection) {
        // UnitOrX keeps a zero second vector from producing NaN. The quarter turn (-w.y, w.x) is
        // then flipped for positive offsets so that it faces the point's side.
        const D3DXVECTOR3 w = shape_math::UnitOrX(second);
        *outDirection = D3DXVECTOR3(-w.y, w.x, 0.0f);
        if (offset > 0.0f) *outDirection = -*outDirection;
    }
    return true;
}

bool ZQI_VGeom2D_Stripe::PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection)
{
    // For example, from 0.2, to 0.6 and u 0.5 give 0.4, and that value is written back into the
    // caller's pair.
    uv.x = from.result + (to.result - from.result) * uv.x;
    return BandPoint(uv.x, uv.y, outPoint, outDirection);
}

bool ZQI_VGeom2D_Stripe::PointAtUV(float u, float v, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection)
{
    return BandPoint(u, v, outPoint, outDirection);
}

D3DXVECTOR3* ZQI_VGeom2D_Stripe::Centre(D3DXVECTOR3* outPoint)
{
    // With no curve, outPoint is returned without being written.
    if (curveShape.value) return curveShape.value->Centre(outPoint);
    return outPoint;
}

D3DXVECTOR3* ZQI_VGeom2D_Stripe::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 n, d;
    if (!curveShape.value || !curveShape.value->NearestSegment(p, &n, &d)) {
        *outDirection = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        return outDirection;
    }
    // A width value of zero means a bare line, whose normal is the fixed quarter turn (d.y, -d.x).
    if (width.pair.value.value == 0) {
        *outDirection = D3DXVECTOR3(d.y, -d.x, 0.0f);
    } else {
        // The sign of the 2D cross product of the point's offset from the nearest point n with the
        // segment direction d picks the side the normal faces.
        const float s = std::copysign(1.0f, (p.y - n.y) * d.x - (p.x - n.x) * d.y);
        *outDirection = D3DXVECTOR3(-d.y * s, d.x * s, 0.0f);
    }
    return outDirection;
}

bool ZQI_VGeom2D_Stripe::TangentAt(const D3DXVECTOR3& p, const ShapeUV& uv, D3DXVECTOR3* outDirection)
{
    return curveShape.value && curveShape.value->TangentAt(p, uv, outDirection);
}

bool ZQI_VGeom2D_Stripe::IsClosed() { return curveShape.value && curveShape.value->IsClosed(); }

bool ZQI_VGeom2D_Stripe::SpareQuery() { return curveShape.value && curveShape.value->SpareQuery(); }

float ZQI_VGeom2D_Stripe::LengthAlongV(float u)
{
    uint32_t cursor = 1;
    // Without a graph the width is constant and equals WidthFactor alone.
    const float g = width.graph.value ? width.graph.value->ValueAt(u, &cursor) : 1.0f;
    return g * WidthFactor();
}

// The argument is ignored; the answer is the curve's whole length, or 0 with no curve.
float ZQI_VGeom2D_Stripe::LengthAlongU(float) { return curveShape.value ? curveShape.value->Length() : 0.0f; }
