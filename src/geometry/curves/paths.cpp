/*
 * Builds path geometry and moves along it. ZQI_PathCtrlPoints turns its points into a polyline,
 * and MoveAlongPolyline walks that polyline back and forth with a persistent walker. SplinePath
 * keeps B-spline points and shapes their handles on append. On Rebuild it swaps in a tessellated
 * arc-length table without announcing.
 */
#include "geometry/curves/paths.h"

#include <cmath>

void ZQI_PathCtrlPoints::Rebuild() {
  polyline.clear();
  const int count = PointCount();
  // A non-zero mode with more than two points samples a 2D spline through x and y; otherwise the
  // points are copied as they are.
  if (mode.value != 0 && count > 2) {
    ParametricSpline2D spline;
    for (int i = 0; i < count; ++i) spline.AddKnot(GetPoint(i)->value.x, GetPoint(i)->value.y);
    spline.Solve();
    spline.SampleInto(polyline);
    return;
  }
  for (int i = 0; i < count; ++i) polyline.push_back(GetPoint(i)->value);
}

void ZQI_PathCtrlPoints::ForEachSegment(SegmentFunction f) {
  for (size_t i = 0; i + 1 < polyline.size(); ++i) f(polyline[i], polyline[i + 1]);
}

D3DXVECTOR3& ZQI_PathCtrlPoints::MoveAlongPolyline(D3DXVECTOR3& outPoint) {
  const int n = static_cast<int>(polyline.size());
  if (n == 0) return outPoint;
  Walker& w = walker;
  // A walker left out of range by a shorter polyline starts over.
  if (w.index >= n || w.index < 0) w = Walker{};
  double total = 0.0;
  for (int i = 1; i < n; ++i) total += geom::Length(polyline[i] - polyline[i - 1]);
  if (!(total > 0.0) || !std::isfinite(total)) {
    outPoint = polyline[0];
    return outPoint;
  }
  // A full trip there and back ends where it started: only the remainder matters, which
  // keeps a huge or endless distance from looping.
  if (!std::isfinite(w.travelled)) w.travelled = 0.0f;
  // Only the remainder of a round trip matters: total 10 and travelled 25 leave 5.
  if (w.travelled > 2.0 * total) w.travelled = static_cast<float>(std::fmod(static_cast<double>(w.travelled), 2.0 * total));
  for (int guard = 0; guard < 4 * n + 4; ++guard) {
    int next = w.forward ? w.index + 1 : w.index - 1;
    // Heading off an end turns the walker round before it steps.
    if (next < 0 || next >= n) {
      w.forward = !w.forward;
      next = w.forward ? w.index + 1 : w.index - 1;
    }
    const D3DXVECTOR3 d = polyline[next] - polyline[w.index];
    const float h = geom::Length(d);
    w.direction = h > 0.0f ? d / h : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // The rest of the distance fits in this edge, so the point lies on it.
    if (h > w.travelled) {
      outPoint = polyline[w.index] + w.direction * w.travelled;
      return outPoint;
    }
    w.index = next;
    // Arriving at an end flips the direction, so the next edge leads back.
    if (next == 0 || next == n - 1) w.forward = !w.forward;
    w.travelled -= h;
  }
  // Only rounding can get here: stay on the current vertex.
  w.travelled = 0.0f;
  outPoint = polyline[w.index];
  return outPoint;
}

DX_BSplinePnt* SplinePath::AppendPoint(const DX_SmartPnt& point, MediaControl* sender) {
  DS_SafePtr<DX_BSplinePnt> added(new DX_BSplinePnt(point));
  // The copy starts with zero handles, and the previous last point, if any, shapes them.
  ApplyHandleRule(*added, points.empty() ? nullptr : points.back().Get());
  points.push_back(added);
  NotifyChanged(sender);
  return added.Get();
}

DX_BSplinePnt* SplinePath::InsertPoint(int, const DX_SmartPnt&, MediaControl*) {
  return points.empty() ? nullptr : points.back().Get();
}

CurveTable SplinePath::Tessellate(int stepsPerSegment, bool reverse) {
  totalLength = 0.0f;
  return TessellateBSplineChain(ChainPoints(points), stepsPerSegment, reverse, totalLength);
}

void SplinePath::Rebuild() {
  // Uses steps, not the base stepCount, and announces nothing.
  CurveTable table = Tessellate(steps, false);
  samples.swap(table);
}

void SplinePath::ForEachSegment(SegmentFunction f) {
  const SegmentFunction copy = f;
  CurveTableForEachSegment(samples, copy);
}
