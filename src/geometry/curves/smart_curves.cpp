/*
 * Feeds the control points of the offset curves to their offset makers. The polyline and B-spline
 * kinds rebuild an onion offsetter each time they are tessellated; the loop only hands its points
 * over. Each Tessellate returns the inherited samples as they stand.
 */
#include "geometry/curves/smart_curves.h"

namespace {

// Feeds the points to an onion maker and builds it again at its last distance.
void FeedOnion(ZQI_OnionOffseter& onion, int count, ZQI_CurveOffsetMaker::PointSource source) {
  // Build must follow SetPoints so the outline reflects the new points; BuiltDistance keeps the
  // band distance of the previous build.
  onion.SetPoints(count, std::move(source));
  onion.Build(onion.BuiltDistance());
}

}  // namespace

ZQI_SmartOffsetPolyline::ZQI_SmartOffsetPolyline() : onion_(new ZQI_OnionOffseter()) {
  // maker holds the same offsetter that onion_ points to, so FeedOnion can reach the onion's own
  // calls through the concrete pointer.
  maker = DS_SafePtr<ZQI_CurveOffsetMaker>(onion_);
}

CurveTable ZQI_SmartOffsetPolyline::Tessellate(int) {
  FeedOnion(*onion_, PointCount(), PointSource());
  return samples;
}

void ZQI_SmartOffsetPolyline::ForEachSegment(SegmentFunction f) {
  DS_SafePtr<ZQI_StripeTracer> unused = maker->MakeTracer();
  // Pairs consecutive control points; fewer than two points give no call.
  for (int i = 1; i < PointCount(); ++i) f(PositionAt(i - 1), PositionAt(i));
}

ZQI_SmartPolyLoop::ZQI_SmartPolyLoop() { maker = DS_SafePtr<ZQI_CurveOffsetMaker>(new ZQI_LoopZerroLine()); }

CurveTable ZQI_SmartPolyLoop::Tessellate(int) {
  maker->SetPoints(PointCount(), PointSource());
  return samples;
}

ZQI_SmartOffsetBSpline::ZQI_SmartOffsetBSpline() : onion_(new ZQI_OnionOffseter()) {
  maker = DS_SafePtr<ZQI_CurveOffsetMaker>(onion_);
}

CurveTable ZQI_SmartOffsetBSpline::Tessellate(int steps) {
  const CurveTable chain = ZQI_Stripe<ZQI_SmartBSpline>::Tessellate(steps);
  // The offsetter is fed the chain's sample positions, not the control points.
  FeedOnion(*onion_, static_cast<int>(chain.size()), [&chain](int i) {
    if (i < 0 || static_cast<size_t>(i) >= chain.size()) throw std::out_of_range("invalid vector subscript");
    const CurveSample& s = chain[static_cast<size_t>(i)];
    return D3DXVECTOR3(s.x, s.y, s.z);
  });
  return samples;
}
