/*
 * Implements the curve-backed shapes. The shared base answers point, centre, normal and tangent
 * queries through the wrapped curve's arc-length methods. When the curve has no lookup table,
 * those queries fall back to an outline built from the curve's segments, and then to the control
 * polygon. The corner-point shapes share one point reader and writer, while each concrete Save
 * writes its own class header before the points and the "ZQI_VGeom2D_Curve" level. AppendHolder
 * adds a node, moves the selection and sends the change notice but never rebuilds the curve,
 * whereas MakeDefault and the readers call Rebuild themselves after filling the points.
 */
#include "geometry/shapes/curve_shapes.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "geometry/curves/spline_math.h"

namespace {

// Appends the holder to the curve's points without the handle rule: the selection moves to
// it and the point vector announces itself; the curve is neither told nor rebuilt.
template <class C, class T>
void AppendHolder(C& curve, DS_SafePtr<T> holder)
{
    std::vector<DS_SafePtr<T>>& points = curve.points.value;
    points.push_back(std::move(holder));
    // Selects the appended point, at index size - 1, before the point vector announces its change.
    curve.points.selection.Set(static_cast<int>(points.size()) - 1, nullptr);
    curve.points.NotifyChanged(nullptr);
}

// A new point of class T at the given point's position, sharing its attachment, with the
// handles of a B-spline point (zero for a plain one).
template <class T>
DS_SafePtr<T> CopyWithHandles(const DX_SmartPnt& point)
{
    DS_SafePtr<T> copy(new T(point));
    // Only a B-spline source carries handles, and they are copied by value through Assign; a
    // source of any other class leaves the handles as T(point) built them.
    if (const auto* spline = dynamic_cast<const DX_BSplinePnt*>(&point)) {
        copy->outHandle.Assign(spline->outHandle.value);
        copy->inHandle.Assign(spline->inHandle.value);
    }
    return copy;
}

bool NearestOnPolyline(const std::vector<D3DXVECTOR3>& points, const D3DXVECTOR3& query, D3DXVECTOR3* outNearest,
                       D3DXVECTOR3* outDirection)
{
    // Fewer than two points give no segment to search, so NearestSegment moves on to its next
    // fallback.
    if (points.size() < 2) return false;
    return CurveTableNearestPoint(TessellatePolyline(points), query, outNearest, outDirection);
}

}  // namespace

// ---- curve shapes ----

float ZQI_VGeom2D_Curve::Length() { return Curve().Length(); }

bool ZQI_VGeom2D_Curve::PointAtDistance(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outTangent)
{
    return Curve().PointAt(arc, lateral, outPoint, outTangent);
}

bool ZQI_VGeom2D_Curve::PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outTangent)
{
    // u is a fraction of the arc length, with no lateral offset: u = 0.25 on a curve of length 200
    // asks for the point at arc 50.
    return Curve().PointAt(uv.x * Length(), 0.0f, outPoint, outTangent);
}

D3DXVECTOR3* ZQI_VGeom2D_Curve::Centre(D3DXVECTOR3* outPoint)
{
    D3DXVECTOR3 scratch;
    // The tangent is discarded and PointAt's result is not checked, so outPoint is returned either
    // way.
    Curve().PointAt(Length() / 2.0f, 0.0f, outPoint, &scratch);
    return outPoint;
}

bool ZQI_VGeom2D_Curve::NearestSegment(const D3DXVECTOR3& point, D3DXVECTOR3* outNearest, D3DXVECTOR3* outDirection)
{
    // The fallback order is the curve's own table, then the outline traced from its segments, then
    // the control points.
    if (Curve().NearestPoint(point, outNearest, outDirection)) return true;
    // Offset-backed curves keep no table of their own: ask their outline, then the nodes.
    std::vector<D3DXVECTOR3> outline;
    Curve().ForEachSegment([&outline](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        // The segments are taken as chained: the first gives both its ends and each later one only
        // its end, so n segments give n + 1 outline points.
        if (outline.empty()) outline.push_back(a);
        outline.push_back(b);
    });
    if (NearestOnPolyline(outline, point, outNearest, outDirection)) return true;
    return NearestOnPolyline(ControlPolygon(), point, outNearest, outDirection);
}

D3DXVECTOR3* ZQI_VGeom2D_Curve::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point)
{
    D3DXVECTOR3 nearest, d;
    if (!NearestSegment(point, &nearest, &d)) {
        *outDirection = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        return outDirection;
    }
    *outDirection = D3DXVECTOR3(d.y, -d.x, 0.0f);
    return outDirection;
}

bool ZQI_VGeom2D_Curve::TangentAt(const D3DXVECTOR3&, const ShapeUV& uv, D3DXVECTOR3* outDirection)
{
    const float arc = uv.x * Length();
    if (Curve().TangentAt(arc, outDirection)) return true;
    // Curves over an outline keep no table to search: take the segment that runs through
    // the curve's point at that arc, as NormalAt finds segments.
    if (!(arc >= 0.0f)) return false;
    D3DXVECTOR3 at, second;
    // The curve's point at the arc is found first; the segment search at that point then supplies
    // the direction, and the tangent written into second goes unused.
    if (!Curve().PointAt(arc, 0.0f, &at, &second)) return false;
    return NearestSegment(at, nullptr, outDirection);
}

void ZQI_VGeom2D_Curve::ConvertTo(DS_SafePtr<ZQI_VGeom2D_Curve>* out, const char* name)
{
    std::unique_ptr<ZQI_VGeom2D> made = CreateVGeom2DByName(name);
    auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(made.get());
    // Ownership passes to the safe pointer only when the made object is a curve; otherwise
    // unique_ptr deletes it and out is left empty.
    if (curve) made.release();
    *out = DS_SafePtr<ZQI_VGeom2D_Curve>(curve);
    auto* source = dynamic_cast<ZQI_VGeom2D_NodeDefined*>(this);
    auto* target = dynamic_cast<ZQI_VGeom2D_NodeDefined*>(curve);
    // Nodes are copied only when both shapes are node-defined; otherwise the new curve stays
    // without nodes.
    if (!source || !target) return;
    // Copies nodes until NodeAt returns null past the last one; the target is not rebuilt here.
    for (uint32_t i = 0; DX_SmartPnt* node = source->NodeAt(i); ++i) target->AppendNode(node);
}

void ZQI_VGeom2D_Curve::SaveCurveLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Curve", 2);
    SaveBaseLevel(ar);
}

void ZQI_VGeom2D_Curve::ReadCurveLevel(DS_IOF_Archive& ar)
{
    // Before version 2 the level carried one extra unsigned value ahead of the base level; it is
    // read and dropped.
    if (ar.ReadClassHeader() < 2) ar.ReadUInt();  // a value earlier versions carried
    ReadBaseLevel(ar);
}

DX_SmartPnt* ZQI_VGeom2D_NodeDefined::NodeAt(uint32_t index)
{
    // The count is compared as unsigned, so any index at or past it yields null.
    if (index >= static_cast<uint32_t>(Curve().PointCount())) return nullptr;
    return Curve().GetPoint(static_cast<int>(index));
}

// ---- corner-point shapes ----

template <class C>
void CornerPointShape<C>::AppendNode(const DX_SmartPnt* point)
{
    if (!point) return;
    AppendHolder(curve, CopyWithHandles<ZQI_CornerBSplinePnt>(*point));
}

template <class C>
void CornerPointShape<C>::SavePoints(DS_IOF_Archive& ar) const
{
    WriteBSplinePointVector(ar, curve.points.value);
    SaveCurveLevel(ar);
}

template <class C>
void CornerPointShape<C>::ReadPoints(DS_IOF_Archive& ar)
{
    const uint32_t count = ReadBSplinePointCount(ar);
    std::vector<DS_SafePtr<ZQI_CornerBSplinePnt>>& points = curve.points.value;
    // Existing points are dropped, so a read replaces the curve rather than adding to it.
    points.clear();
    for (uint32_t i = 0; i < count; ++i) {
        DS_SafePtr<ZQI_CornerBSplinePnt> holder(new ZQI_CornerBSplinePnt());
        ReadBSplinePointInto(ar, *holder);
        points.push_back(std::move(holder));
    }
    // The curve is rebuilt once, after all points are in; the curve level follows the point
    // records in the stream.
    curve.Rebuild();
    ReadCurveLevel(ar);
}

// Explicit instantiations for the three curve kinds, since the template members are defined only
// in this file.
template class CornerPointShape<ZQI_SmartOffsetPolyline>;
template class CornerPointShape<ZQI_SmartPolyLoop>;
template class CornerPointShape<ZQI_SmartCubicSpline>;

// ---- polyline and line segment ----

void ZQI_VGeom2D_Polyline::SavePolylineLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Polyline", 1);
    SavePoints(ar);
}

bool ZQI_VGeom2D_Polyline::Save(DS_IOF_Archive& ar)
{
    SavePolylineLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Polyline::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadPoints(ar);
    return true;
}

bool ZQI_VGeom2D_Polyline::MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    // Both ends get z forced to 0 and no handles.
    for (const D3DXVECTOR3& p : {a, b})
        curve.points.value.push_back(DS_SafePtr<ZQI_CornerBSplinePnt>(new ZQI_CornerBSplinePnt(DX_SmartPnt(D3DXVECTOR3(p.x, p.y, 0.0f)))));
    curve.Rebuild();
    return true;
}

bool ZQI_VGeom2D_Polyline::GetBounds(D3DXVECTOR3* outMin, D3DXVECTOR3* outMax)
{
    const int n = curve.PointCount();
    if (n == 0) return false;
    *outMin = *outMax = curve.PositionAt(0);
    for (int i = 1; i < n; ++i) {
        const D3DXVECTOR3& p = curve.PositionAt(i);
        outMax->x = std::max(outMax->x, p.x);
        outMin->x = std::min(outMin->x, p.x);
        outMax->y = std::max(outMax->y, p.y);
        outMin->y = std::min(outMin->y, p.y);
    }
    return true;
}

bool ZQI_VGeom2D_LineSegment::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_LineSegment", 1);
    SavePolylineLevel(ar);
    return true;
}

bool ZQI_VGeom2D_LineSegment::Read(DS_IOF_Archive& ar, uint32_t)
{
    ar.ReadClassHeader();
    ReadPoints(ar);
    return true;
}

// ---- loop and cubic spline ----

bool ZQI_VGeom2D_Loop::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Loop", 1);
    SavePoints(ar);
    return true;
}

bool ZQI_VGeom2D_Loop::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadPoints(ar);
    return true;
}

bool ZQI_VGeom2D_Loop::MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    // With a = (0, 0) and b = (10, 5) the corners are (0, 5), (10, 5), (10, 0), (0, 0), each with
    // z set to 0.
    const D3DXVECTOR3 corners[] = {{a.x, b.y, 0.0f}, {b.x, b.y, 0.0f}, {b.x, a.y, 0.0f}, {a.x, a.y, 0.0f}};
    for (const D3DXVECTOR3& p : corners)
        curve.points.value.push_back(DS_SafePtr<ZQI_CornerBSplinePnt>(new ZQI_CornerBSplinePnt(DX_SmartPnt(p))));
    curve.Rebuild();
    return true;
}

bool ZQI_VGeom2D_CubicSpline::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_CubicSpline", 1);
    SavePoints(ar);
    return true;
}

bool ZQI_VGeom2D_CubicSpline::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadPoints(ar);
    return true;
}

// ---- B-spline ----

bool ZQI_VGeom2D_BSpline::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_BSpline", 1);
    WriteBSplinePointVector(ar, curve.points.value);
    SaveCurveLevel(ar);
    return true;
}

bool ZQI_VGeom2D_BSpline::Read(DS_IOF_Archive& ar, uint32_t)
{
    // The point vector is filled in place by ReadBSplinePointVector rather than holder by holder
    // as ReadPoints does.
    ReadBSplinePointVector(ar, curve.points.value);
    curve.Rebuild();
    ReadCurveLevel(ar);
    return true;
}

bool ZQI_VGeom2D_BSpline::MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    DS_SafePtr<DX_BSplinePnt> first(new DX_BSplinePnt(a.x, a.y));
    DS_SafePtr<DX_BSplinePnt> second(new DX_BSplinePnt(b.x, b.y));
    // Each handle is 0.3 of the chord and points towards the other end: a = (0, 0) and b = (10, 0)
    // give an out handle of (3, 0) and an in handle of (-3, 0).
    const D3DXVECTOR3 delta = b - a;
    first->outHandle.Set(delta * 0.3f, nullptr);
    second->inHandle.Set(delta * -0.3f, nullptr);
    curve.points.value.push_back(std::move(first));
    curve.points.value.push_back(std::move(second));
    curve.Rebuild();
    return true;
}

void ZQI_VGeom2D_BSpline::AppendNode(const DX_SmartPnt* point)
{
    if (!point) return;
    // Unlike the corner shapes, the new node keeps the class DX_BSplinePnt.
    AppendHolder(curve, CopyWithHandles<DX_BSplinePnt>(*point));
}
