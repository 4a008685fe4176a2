/*
 * Checks the concrete smart curves built on ZQI_SmartCurve: a polyline, a cubic spline, an offset
 * polyline and an offset B-spline with an offset maker, and a closed polygon loop. Points go in
 * through a shared append helper. Rebuild turns them into samples or feeds them to the offset
 * maker, and Length, PointAt, TangentAt and ForEachSegment then read the result. Change
 * notifications reach watchers on the curve, on its point vector and on that vector's selection.
 * Copies share their point objects and offset maker with the original.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/curves/smart_curves.h"

namespace {

// Counts each change notification it receives, so a test can check how many announcements an
// operation makes.
struct CountingControl : MediaControl {
  int calls = 0;
  void OnChanged(MediaControl*) override { ++calls; }
};

// Appends each position as a DX_SmartPnt with a null second argument, for any curve type that has
// AppendPoint.
template <class Curve>
void Append(Curve& curve, const std::vector<D3DXVECTOR3>& positions) {
  for (const D3DXVECTOR3& p : positions) curve.AppendPoint(DX_SmartPnt(p), nullptr);
}

TEST(SmartPolyline, TessellatesOneSamplePerPoint) {
  ZQI_SmartPolyline curve;
  Append(curve, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  curve.Rebuild();
  ASSERT_EQ(curve.samples.size(), 3u);
  EXPECT_FLOAT_EQ(curve.Length(), 20.0f);
  // The middle tangent lies halfway between (1, 0) and (0, 1), so each of its parts is √0.5;
  // arcEnd is the length through the end of a sample's outgoing segment, here 10 + 10 = 20.
  EXPECT_FLOAT_EQ(curve.samples[1].tx, std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(curve.samples[2].ty, 1.0f);
  EXPECT_FLOAT_EQ(curve.samples[1].arcEnd, 20.0f);
}

TEST(SmartCurve, SelectionAndNotifications) {
  ZQI_SmartPolyline curve;
  CountingControl onCurve, onVector, onSelection;
  curve.AddControl(&onCurve);
  curve.points.AddControl(&onVector);
  curve.points.selection.AddControl(&onSelection);
  EXPECT_EQ(curve.points.selection.value, -1);
  Append(curve, {{0, 0, 0}, {5, 0, 0}});
  // Appending selects the new point and inserting selects the inserted index.
  EXPECT_EQ(curve.points.selection.value, 1);
  curve.InsertPoint(0, DX_SmartPnt(D3DXVECTOR3(-5, 0, 0)), nullptr);
  EXPECT_EQ(curve.points.selection.value, 0);
  curve.RemovePoint(2, nullptr);
  EXPECT_EQ(curve.points.selection.value, 0);  // removing leaves it
  // Four edits reach both the curve and vector watchers, but the selection changed only three
  // times (-1 to 0, 0 to 1, 1 to 0), because the removal left it.
  EXPECT_EQ(onCurve.calls, 4);
  EXPECT_EQ(onVector.calls, 4);
  EXPECT_EQ(onSelection.calls, 3);
  // After the removal, the snapshot holds the two remaining points.
  EXPECT_EQ(curve.points.undo.Snapshot().size(), 2u);
  try {
    curve.GetPoint(2);
    FAIL() << "no throw";
  } catch (const std::out_of_range& e) {
    EXPECT_EQ(std::string(e.what()), "invalid vector subscript");
  }
  EXPECT_THROW(curve.InsertPoint(5, DX_SmartPnt(), nullptr), std::out_of_range);
  curve.RemovePoint(7, nullptr);  // nothing there: nothing removed
  EXPECT_EQ(curve.PointCount(), 2);
  curve.RemoveControl(&onCurve);
  curve.points.RemoveControl(&onVector);
  curve.points.selection.RemoveControl(&onSelection);
}

TEST(SmartCurve, HandleRuleOnlyInTheConcreteCurves) {
  ZQI_SmartCurve<DX_BSplinePnt> plain;
  Append(plain, {{0, 0, 0}, {3, 0, 0}});
  // The base curve leaves handles at zero, while the polyline and offset B-spline set them to
  // ±0.33 of the chord.
  EXPECT_EQ(plain.GetPoint(1)->inHandle.value, D3DXVECTOR3(0, 0, 0));
  ZQI_SmartPolyline polyline;
  Append(polyline, {{0, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(polyline.GetPoint(1)->inHandle.value, D3DXVECTOR3(3, 0, 0) * -0.33f);
  ZQI_SmartOffsetBSpline bspline;
  Append(bspline, {{0, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(bspline.GetPoint(0)->outHandle.value, D3DXVECTOR3(3, 0, 0) * 0.33f);
}

TEST(SmartCubicSpline, SampleCounts) {
  struct Case {
    std::vector<D3DXVECTOR3> points;
    size_t samples;
  };
  // Two knots give just their two points; four give 4 × 20 + 1 = 81, and the three-knot curve
  // below gives 3 × 20 + 1 = 61.
  const Case cases[] = {{{{0, 0, 0}, {4, 0, 0}}, 2}, {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 81}};
  for (const Case& c : cases) {
    ZQI_SmartCubicSpline curve;
    Append(curve, c.points);
    curve.Rebuild();
    EXPECT_EQ(curve.samples.size(), c.samples);
  }
}

TEST(SmartCubicSpline, SamplesCarryTheSplinesDirection) {
  // Knots (0, 0), (10, 10), (20, 0) over parameters 0, 1, 2: x runs at 10 per unit; the
  // y spline has c = 0, -24, -24, so y' is 14 at the start, 2 at the middle knot and -22 at
  // the end.
  ZQI_SmartCubicSpline curve;
  Append(curve, {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}});
  curve.Rebuild();
  ASSERT_EQ(curve.samples.size(), 61u);
  const struct {
    size_t sample;
    float dx, dy;
  } cases[] = {{0, 10, 14}, {30, 10, 2}, {60, 10, -22}};
  // Each tangent is the spline derivative normalised, so at the middle knot it is (10, 2) / √104.
  for (const auto& c : cases) {
    const float length = std::sqrt(c.dx * c.dx + c.dy * c.dy);
    const CurveSample& s = curve.samples[c.sample];
    EXPECT_NEAR(s.tx, c.dx / length, 1e-5f) << c.sample;
    EXPECT_NEAR(s.ty, c.dy / length, 1e-5f) << c.sample;
    EXPECT_EQ(s.tz, 0.0f) << c.sample;
  }
  // So a lateral offset moves off the curve along its normal (ty, -tx).
  ZQI_SmartCubicSpline straight;
  Append(straight, {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
  straight.Rebuild();
  D3DXVECTOR3 p, d;
  // On the straight spline t = (1, 0), so the normal is (0, -1) and a lateral 2 gives y = -2.
  ASSERT_TRUE(straight.PointAt(25.0f, 2.0f, &p, &d));
  EXPECT_NEAR(p.x, 25.0f, 1e-3f);
  EXPECT_NEAR(p.y, -2.0f, 1e-4f);
}

TEST(SmartOffsetPolyline, IsNeverADeadCurve) {
  ZQI_SmartOffsetPolyline curve;
  EXPECT_EQ(curve.Length(), 0.0f);
  D3DXVECTOR3 p, n;
  EXPECT_FALSE(curve.PointAt(1.0f, 0.0f, &p, &n));
  Append(curve, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  curve.Rebuild();
  // Rebuild leaves samples empty, yet Length and PointAt still answer: arc 15 is 10 along x, then
  // 5 up.
  EXPECT_TRUE(curve.samples.empty());
  EXPECT_FLOAT_EQ(curve.Length(), 20.0f);
  ASSERT_TRUE(curve.PointAt(15.0f, 0.0f, &p, &n));
  EXPECT_NEAR(p.x, 10.0f, 1e-4f);
  EXPECT_NEAR(p.y, 5.0f, 1e-4f);
  // A band built by the owner keeps its width when the points change.
  curve.GetOffsetMaker()->Build(4.0f);
  // Moving the last point to (10, 20) makes the outline 10 + 20 = 30 long; a lateral 3 at arc 5
  // lands at y = -3, on the normal side.
  curve.GetPoint(2)->value = D3DXVECTOR3(10, 20, 0);
  curve.Rebuild();
  EXPECT_FLOAT_EQ(curve.Length(), 30.0f);
  ASSERT_TRUE(curve.PointAt(5.0f, 3.0f, &p, nullptr));
  EXPECT_NEAR(p.y, -3.0f, 1e-4f);
  std::vector<std::pair<float, float>> segments;
  curve.ForEachSegment([&](const D3DXVECTOR3& a, const D3DXVECTOR3& b) { segments.emplace_back(a.x, b.y); });
  EXPECT_EQ(segments.size(), 2u);
  // A copy lays its bands on the same outline.
  ZQI_SmartOffsetPolyline copy(curve);
  // The copy holds the very same offset maker, so it answers from the band already built.
  EXPECT_EQ(copy.GetOffsetMaker(), curve.GetOffsetMaker());
  EXPECT_FLOAT_EQ(copy.Length(), 30.0f);
  EXPECT_TRUE(copy.PointAt(5.0f, 3.0f, &p, nullptr));
}

TEST(SmartOffsetBSpline, FeedsHundredStepsPerSegment) {
  ZQI_SmartOffsetBSpline curve;
  curve.stepCount = 7;
  Append(curve, {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}});
  curve.Rebuild();
  const auto* onion = dynamic_cast<const ZQI_OnionOffseter*>(curve.GetOffsetMaker());
  ASSERT_NE(onion, nullptr);
  // With stepCount set to 7, the onion offseter still gets 100 steps per span: 2 spans × 100 + 1
  // shared end = 201 points.
  EXPECT_EQ(onion->Points().size(), 201u);
  EXPECT_GT(curve.Length(), 40.0f);
  D3DXVECTOR3 p;
  EXPECT_TRUE(curve.PointAt(curve.Length() * 0.5f, 0.0f, &p, nullptr));
  int segments = 0;
  curve.ForEachSegment([&](const D3DXVECTOR3&, const D3DXVECTOR3&) { ++segments; });
  EXPECT_GT(segments, 0);
}

TEST(SmartPolyLoop, PerimeterAndCorners) {
  ZQI_SmartPolyLoop loop;
  Append(loop, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  loop.Rebuild();
  // The loop counts its closing edge, so the perimeter is 40 and arc 45 wraps to 5, landing at (5,
  // 0, 0); TangentAt reports false.
  EXPECT_FLOAT_EQ(loop.Length(), 40.0f);
  D3DXVECTOR3 p, n;
  ASSERT_TRUE(loop.PointAt(45.0f, 0.0f, &p, &n));
  EXPECT_EQ(p, D3DXVECTOR3(5, 0, 0));
  EXPECT_FALSE(loop.TangentAt(5.0f, &n));
  int segments = 0;
  loop.ForEachSegment([&](const D3DXVECTOR3&, const D3DXVECTOR3&) { ++segments; });
  // Four segments including the closing one; a null callback throws std::bad_function_call.
  EXPECT_EQ(segments, 4);
  EXPECT_THROW(loop.ForEachSegment(nullptr), std::bad_function_call);
}

TEST(SmartCurve, CopiesSharePoints) {
  ZQI_SmartPolyLoop loop;
  Append(loop, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  loop.Rebuild();
  ZQI_SmartPolyLoop copy(loop);
  // The copy hands back the same point pointer, not a duplicate.
  EXPECT_EQ(copy.GetPoint(1), loop.GetPoint(1));
  EXPECT_FLOAT_EQ(copy.Length(), loop.Length());
}

}  // namespace
